/*
 * Answers font metrics for layout. lineHeight lays out sample text so that it agrees with text
 * measurement. The ascender and descender come from Pango's font metrics. Each call builds and
 * frees its own Pango context and description, so the two metrics cost one full lookup each.
 */
#include "platform/ui/Font.h"

#include "platform/ui/TextLayout.h"

#include <pango/pangocairo.h>

namespace ui {

namespace {

struct Metrics {
    double ascent;
    double descent;
};

Metrics metricsOf(const Font& font)
{
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontDescription* desc = pango_font_description_new();
    // An empty family falls back to the system family list.
    pango_font_description_set_family(desc, font.family.empty() ? Font::kSystemFamily : font.family.c_str());
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // Pango sizes are fixed-point in units of PANGO_SCALE (1024). A 17 pt font gives 17408, and a
    // size of zero or below is measured as 1 pt.
    pango_font_description_set_absolute_size(desc, (font.size > 0 ? font.size : 1) * PANGO_SCALE);
    // The metrics are asked for the "zh-cn" language tag, so font selection follows that
    // language's coverage.
    PangoFontMetrics* metrics = pango_context_get_metrics(context, desc, pango_language_from_string("zh-cn"));
    const Metrics m { static_cast<double>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE,
                      static_cast<double>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE };
    // Everything made above is released before returning, and only the two plain numbers leave the
    // function.
    pango_font_metrics_unref(metrics);
    pango_font_description_free(desc);
    g_object_unref(context);
    return m;
}

} // namespace

double Font::lineHeight() const
{
    // The height of a laid-out line, so it matches what text measurement answers.
    return TextLayout("Ag", *this).exactSize().height;
}

double Font::ascender() const
{
    return metricsOf(*this).ascent;
}

double Font::descender() const
{
    return metricsOf(*this).descent;
}

} // namespace ui
