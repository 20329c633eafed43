/*
 * Builds one Pango layout per TextLayout and answers sizes, caret positions and drawing from it.
 * The constructor does all the work in order: it repairs the text, sets the font, decides whether
 * Pango gets a width (and so wraps, aligns and ellipsizes) or whether a single Clip line is
 * aligned by hand when drawn, then counts the lines that numberOfLines and maxHeight allow and
 * caches the result. The size accessors only read that cache, while caretOffset, caretIndexAt and
 * draw query the stored PangoLayout.
 */
#include "platform/ui/TextLayout.h"

#include "platform/ui/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace ui {

namespace {

// One Pango context per thread (Pango objects are not shared across threads),
// with metric hinting off so sizes do not depend on the drawing scale.
PangoContext* measureContext()
{
    struct Holder {
        PangoContext* context { nullptr };
        Holder()
        {
            context = pango_font_map_create_context(pango_cairo_font_map_get_default());
            cairo_font_options_t* options = cairo_font_options_create();
            cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
            cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
            cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
            pango_cairo_context_set_font_options(context, options);
            cairo_font_options_destroy(options);
            // The application's text is Chinese: pick the Simplified Chinese glyph forms.
            pango_context_set_language(context, pango_language_from_string("zh-cn"));
        }
        ~Holder() { g_object_unref(context); }
    };
    // Built on a thread's first call and released when that thread exits, so every layout made on
    // one thread shares this context.
    thread_local Holder holder;
    return holder.context;
}

PangoFontDescription* describe(const Font& font)
{
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, font.family.empty() ? Font::kSystemFamily : font.family.c_str());
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // A zero, negative or huge size still gives Pango a usable value; 17 points becomes 17 × 1024
    // = 17408 Pango units.
    const double size = std::clamp(font.size, 0.5, 2000.0);
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    return desc;
}

struct LineBox {
    double top;
    double bottom;
    double width;
};

// The do-while reads the current line before advancing, so the result always has at least one
// entry, which the callers index without checking.
std::vector<LineBox> lineBoxes(PangoLayout* layout)
{
    std::vector<LineBox> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        lines.push_back({ static_cast<double>(logical.y) / PANGO_SCALE,
                          static_cast<double>(logical.y + logical.height) / PANGO_SCALE,
                          static_cast<double>(logical.width) / PANGO_SCALE });
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// Only the three truncating modes ellipsize; the wrapping modes and Clip map to none.
PangoEllipsizeMode ellipsizeFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncateHead: return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateTail: return PANGO_ELLIPSIZE_END;
    case LineBreakMode::TruncateMiddle: return PANGO_ELLIPSIZE_MIDDLE;
    default: return PANGO_ELLIPSIZE_NONE;
    }
}

// Share of the spare width placed left of a hand-aligned line: 0 for left, 0.5 for centre, 1 for
// right.
double alignmentFactor(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return 0.5;
    case TextAlignment::Right: return 1;
    default: return 0;
    }
}

} // namespace

// exact is the unrounded size of the kept lines; clipToVisible tells draw to clip to them;
// manualAlignWidth is the box width when draw must align by hand.
struct TextLayout::Impl {
    PangoLayout* layout { nullptr };
    Options options;
    Size exact;
    int visibleLines { 0 };
    bool truncated { false };
    bool clipToVisible { false };
    // Pango aligns only when it knows the width; unwrapped single lines are placed by hand.
    double manualAlignWidth { 0 };

    ~Impl()
    {
        if (layout)
            g_object_unref(layout);
    }
};

TextLayout::TextLayout(const std::string& text, const Font& font) : TextLayout(text, font, Options {}) {}

TextLayout::TextLayout(const std::string& text, const Font& font, const Options& options)
    : m_impl(std::make_unique<Impl>())
{
    Impl& d = *m_impl;
    d.options = options;
    d.layout = pango_layout_new(measureContext());

    // Bad UTF-8 from a server must not upset Pango: repair it first.
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        pango_layout_set_text(d.layout, text.data(), static_cast<int>(text.size()));
    } else {
        // The repaired copy replaces each bad byte with U+FFFD, so every byte offset later used by
        // the caret methods refers to this repaired text, not to the caller's string.
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        pango_layout_set_text(d.layout, valid, -1);
        g_free(valid);
    }
    PangoFontDescription* desc = describe(font);
    pango_layout_set_font_description(d.layout, desc);
    pango_font_description_free(desc);

    const LineBreakMode mode = options.lineBreakMode;
    const bool wraps = mode == LineBreakMode::WordWrap || mode == LineBreakMode::CharWrap;
    // A wrapping mode with numberOfLines 1 is not single-line here: it wraps, and the line
    // counting below cuts it back to one.
    const bool singleLine = options.numberOfLines == 1 && !wraps;
    const PangoEllipsizeMode ellipsize = ellipsizeFor(mode);
    const bool hasWidth = options.width > 0;

    // A single Clip line gets no Pango width, since a width would make Pango wrap it; it keeps its
    // natural width and is aligned and clipped in draw instead.
    if (hasWidth && !(singleLine && mode == LineBreakMode::Clip)) {
        pango_layout_set_width(d.layout, static_cast<int>(std::lround(options.width * PANGO_SCALE)));
        // Every mode but CharWrap wraps at words, falling back to characters inside a word too
        // long for the width.
        pango_layout_set_wrap(d.layout, mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(d.layout, options.alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                       : options.alignment == TextAlignment::Right     ? PANGO_ALIGN_RIGHT
                                                                                       : PANGO_ALIGN_LEFT);
        pango_layout_set_justify(d.layout, options.justify && wraps);
        if (singleLine) {
            pango_layout_set_ellipsize(d.layout, ellipsize);
            // A height of -1 limits Pango to one line, so the ellipsis lands on it.
            pango_layout_set_height(d.layout, -1);
        }
    } else if (hasWidth) {
        d.manualAlignWidth = options.width;
    }

    // Keep the whole lines allowed by numberOfLines and maxHeight (at least one).
    std::vector<LineBox> lines = lineBoxes(d.layout);
    const std::size_t maxLines = options.numberOfLines > 0 ? static_cast<std::size_t>(options.numberOfLines)
                                                           : std::numeric_limits<std::size_t>::max();
    // Example: numberOfLines 2 over five lines keeps 2; then maxHeight 30 with line bottoms 20 and
    // 40 keeps 1.
    std::size_t visible = std::min(lines.size(), maxLines);
    if (options.maxHeight > 0) {
        std::size_t fit = 0;
        // The 0.01 tolerance lets a line ending at maxHeight, give or take float noise, still
        // count as fitting.
        while (fit < visible && lines[fit].bottom <= options.maxHeight + 0.01)
            ++fit;
        // At least one line is kept even when the first is taller than maxHeight.
        visible = std::max<std::size_t>(1, fit);
    }
    if (visible < lines.size()) {
        d.truncated = true;
        if (ellipsize != PANGO_ELLIPSIZE_NONE && hasWidth) {
            // Pango drops the lines below this height and shortens the last one kept.
            pango_layout_set_ellipsize(d.layout, ellipsize);
            // The height is the last kept line's bottom in Pango units, rounded up: a bottom of
            // 40.2 gives ceil(41164.8) = 41165. The lines are read again because ellipsizing
            // changes the layout, and visible is capped in case fewer remain.
            pango_layout_set_height(d.layout, static_cast<int>(std::ceil(lines[visible - 1].bottom * PANGO_SCALE)));
            lines = lineBoxes(d.layout);
            visible = std::min(visible, lines.size());
        } else {
            // Without Pango ellipsizing the extra lines stay in the layout, and draw clips them
            // away.
            d.clipToVisible = true;
        }
    }
    // Also catches the single-line ellipsis set above, which the line count never sees as a cut.
    if (pango_layout_is_ellipsized(d.layout))
        d.truncated = true;
    // A single unwrapped line wider than its box is cut at the edge.
    if (d.manualAlignWidth > 0 && !lines.empty() && lines.front().width > d.manualAlignWidth + 0.01) {
        d.truncated = true;
        d.clipToVisible = true;
    }

    d.visibleLines = static_cast<int>(visible);
    double width = 0;
    for (std::size_t i = 0; i < visible; ++i)
        width = std::max(width, lines[i].width);
    // A clipped single line reports the box width rather than its wider natural width.
    if (d.manualAlignWidth > 0)
        width = std::min(width, d.manualAlignWidth);
    // Example: line bottoms 20, 40 and 60 with two kept give a height of 40.
    d.exact = { width, visible > 0 ? lines[visible - 1].bottom : 0 };
}

// Defined here, where Impl is complete, as unique_ptr needs for destroying and moving it.
TextLayout::~TextLayout() = default;
TextLayout::TextLayout(TextLayout&&) noexcept = default;
TextLayout& TextLayout::operator=(TextLayout&&) noexcept = default;

Size TextLayout::exactSize() const
{
    return m_impl->exact;
}

// For example, an exact width of 42.0000001 rounds to 42, and 42.3 rounds to 43.
Size TextLayout::size() const
{
    // Rounded up, minus a hair so that float noise does not add a point.
    return { std::ceil(m_impl->exact.width - 1e-6), std::ceil(m_impl->exact.height - 1e-6) };
}

int TextLayout::lineCount() const
{
    return m_impl->visibleLines;
}

bool TextLayout::isTruncated() const
{
    return m_impl->truncated;
}

// The index is clamped to the laid-out text's byte length so a past-the-end index gives the end;
// the x of Pango's strong cursor is returned.
double TextLayout::caretOffset(std::size_t index) const
{
    PangoLayout* layout = m_impl->layout;
    const auto length = static_cast<std::size_t>(std::strlen(pango_layout_get_text(layout)));
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout, static_cast<int>(std::min(index, length)), &strong, nullptr);
    return static_cast<double>(strong.x) / PANGO_SCALE;
}

std::size_t TextLayout::caretIndexAt(double x) const
{
    PangoLayout* layout = m_impl->layout;
    const char* text = pango_layout_get_text(layout);
    int index = 0;
    int trailing = 0;
    // Clamping keeps the conversion to Pango units inside int range (1e6 × 1024 is about 1.02e9);
    // y 0 means the first line.
    const double clamped = std::clamp(x, -1e6, 1e6);
    pango_layout_xy_to_index(layout, static_cast<int>(std::lround(clamped * PANGO_SCALE)), 0, &index, &trailing);
    // A position on a character's trailing half is the caret after it.
    const char* at = g_utf8_offset_to_pointer(text + index, trailing);
    // Example: a trailing half of a three-byte character at byte 6 gives 9.
    return static_cast<std::size_t>(at - text);
}

void TextLayout::draw(Canvas& canvas, Point origin, const Color& color) const
{
    const Impl& d = *m_impl;
    cairo_t* cr = canvas.native();
    cairo_save(cr);
    cairo_translate(cr, origin.x, origin.y);
    if (d.clipToVisible) {
        // The clip spans the box width, or is practically unbounded without one, and only the kept
        // lines' height, hiding dropped lines and a too-wide single line.
        const double w = d.options.width > 0 ? d.options.width : std::numeric_limits<float>::max();
        cairo_rectangle(cr, 0, 0, w, d.exact.height);
        cairo_clip(cr);
    }
    if (d.manualAlignWidth > 0) {
        PangoRectangle logical;
        pango_layout_get_extents(d.layout, nullptr, &logical);
        const double lineWidth = static_cast<double>(logical.width) / PANGO_SCALE;
        // Example: a 60-point line in a 100-point box, centred, moves 20 right; a line wider than
        // its box stays at the left edge and is clipped.
        const double offset = std::max(0.0, d.manualAlignWidth - lineWidth) * alignmentFactor(d.options.alignment);
        cairo_translate(cr, offset, 0);
    }
    PangoRectangle ink;
    pango_layout_get_extents(d.layout, &ink, nullptr);
    // A point more each way for the glyphs' smoothed edges.
    canvas.noteInk(Rect(static_cast<double>(ink.x) / PANGO_SCALE, static_cast<double>(ink.y) / PANGO_SCALE,
        static_cast<double>(ink.width) / PANGO_SCALE, static_cast<double>(ink.height) / PANGO_SCALE)
                       .insetBy(-1, -1));
    cairo_set_source_rgba(cr, color.r, color.g, color.b, color.a);
    pango_cairo_show_layout(cr, d.layout);
    // Restoring undoes the translations, clip and colour so the canvas state is unchanged
    // afterwards.
    cairo_restore(cr);
}

} // namespace ui

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define SKARVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SKARVO_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(SKARVO_ADDRESS_SANITIZER)
// Fontconfig, under Pango, keeps parts of its font caches unreachable until
// the process ends; they are not this program's leaks. Linked with text
// layout, which is where fontconfig comes in.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer reads each line as a rule; this one ignores leaks whose stack passes through
    // libfontconfig.so.
    return "leak:libfontconfig.so\n";
}
#endif
