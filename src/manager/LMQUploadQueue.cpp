/*
 * Keeps the photo upload queue of one box: each photo is copied into a numbered file under the
 * caches folder, recorded as a store row and as an in-memory item, and uploaded one at a time
 * through a single upload task that is made when first needed. writePhoto and writePhotoBytes both
 * feed queueCopy, which takes a copy number, writes the copy while counting its CRC and size,
 * fills in the item and hands it to addUploaderTask. startNextUpload picks the first waiting item,
 * and the task reports back through finishState, deleteTPhoto and insertPhotoItem. The box number,
 * the in-memory list and the task sit behind one mutex; the copy index, the upload state and the
 * last-scan time are atomics.
 */
#include "manager/LMQUploadQueue.h"

#include "additions/NSDataCRC.h"
#include "manager/LMQDBManager.h"
#include "manager/LMQUploadTask.h"
#include "model/LMQPhotoItemModel.h"
#include "platform/core/Clock.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/core/Raise.h"
#include "platform/core/UserDefaults.h"
#include "platform/services/photos/PhotoAsset.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace {

// Written each time a number is taken, so a restart goes on from the next number instead of
// starting again at 0.
constexpr const char* kPhotoIndexKey = "lmq_photo_index";

std::string lowerCase(std::string text)
{
    // The cast to unsigned char keeps bytes above 127 from reaching tolower as negative values,
    // which it does not accept.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The text after the first "ext=" up to the next '&'; the whole URL when it
// names no extension.
std::string extensionOf(const std::string& lowerURL)
{
    // Example: "...asset.jpg?id=ab&ext=heic" gives "heic" and "...&ext=png&x=1" gives "png"; the 4
    // skips "ext=" itself.
    auto at = lowerURL.find("ext=");
    if (at == std::string::npos)
        return lowerURL;
    auto start = at + 4;
    auto end = lowerURL.find('&', start);
    return lowerURL.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

std::shared_ptr<LMQUploadQueue> LMQUploadQueue::create(Events events)
{
    return adopt(new LMQUploadQueue(std::move(events)));
}

void LMQUploadQueue::didCreate()
{
    Creatable::didCreate();
    createFolders();
    // An upload cut short by the last exit waits again.
    LMQDBManager::updateSql("update lmq_photo set state=0 where state=1");
    // A missing or non-positive saved number leaves the index at 0.
    if (auto index = core::UserDefaults::standard().integerForKey(kPhotoIndexKey); index && *index > 0)
        m_photoIndex = *index;
}

LMQUploadQueue::LMQUploadQueue(Events events)
    : m_events(std::move(events))
{
}

void LMQUploadQueue::createFolders()
{
    // The trailing '/' lets each relative path be appended straight to the root.
    m_fileRootPath = core::Paths::cachesDir();
    if (m_fileRootPath.empty() || m_fileRootPath.back() != '/')
        m_fileRootPath.push_back('/');
    // The parent lmq/ comes before lmq/lmq_photo/; a folder that cannot be made is only logged,
    // and the queue is still created.
    for (const std::string& folder : { m_fileRootPath + "lmq/", m_fileRootPath + m_strPhotoDir }) {
        if (core::Paths::fileExists(folder))
            continue;
        std::string error;
        if (!core::Paths::createDirectory(folder, true, &error))
            SK_LOG_ERROR("%s is create fail (%s)", folder.c_str(), error.c_str());
    }
}

std::string LMQUploadQueue::stbid() const
{
    std::lock_guard lock(m_mutex);
    return m_stbid;
}

void LMQUploadQueue::setStbid(std::string stbid)
{
    std::lock_guard lock(m_mutex);
    // The queue in memory belongs to one box: another box's queue is read
    // from the store when it is next asked for.
    if (stbid != m_stbid)
        m_photoTaskArray.clear();
    m_stbid = std::move(stbid);
}

std::shared_ptr<LMQUploadTask> LMQUploadQueue::uploadTask() const
{
    std::lock_guard lock(m_mutex);
    return m_uploadTask;
}

std::vector<std::shared_ptr<LMQPhotoItemModel>> LMQUploadQueue::getTPhotoArray()
{
    std::lock_guard lock(m_mutex);
    // The store is read only while the list is empty, so a box whose queue really is empty reads
    // the store on every call; with no box number the empty list is returned.
    if (!m_stbid.empty() && m_photoTaskArray.empty()) {
        m_photoTaskArray = LMQDBManager::getTPhotoArray(m_stbid);
        keepRunningUploadLocked();
    }
    return m_photoTaskArray;
}

void LMQUploadQueue::keepRunningUploadLocked()
{
    // The store reads a row left uploading as waiting, which is right for a
    // run that ended mid-upload. In this run that row is the photo the task
    // holds now: it takes the row's place, so it is not queued a second time.
    if (m_uploadF.load() != LMQPhotoStateUploading || !m_uploadTask)
        return;
    auto running = m_uploadTask->itemModel();
    if (!running || running->path().empty())
        return;
    // Matching is by copy path; each matching entry is swapped for the running item object, so the
    // state changes the task makes show in the list.
    for (auto& queued : m_photoTaskArray) {
        if (queued->path() == running->path())
            queued = running;
    }
}

void LMQUploadQueue::emptyInMemory()
{
    std::lock_guard lock(m_mutex);
    m_photoTaskArray.clear();
}

LMQPhotoWriteResult LMQUploadQueue::writePhoto(const services::PhotoAsset& photo,
    const std::shared_ptr<LMQPhotoItemModel>& item)
{
    const std::string& url = photo.url();
    if (!item)
        return LMQPhotoWriteResult::Unreadable;
    // The box is checked before anything is opened, so no copy number is spent on a photo that
    // cannot be queued.
    if (stbid().empty()) {
        SK_LOG_ERROR("photo %s not queued: the box it is for is not known yet", url.c_str());
        return LMQPhotoWriteResult::NoBox;
    }
    // The photo as it is now, once what is in its place is known to be a
    // regular file inside the library: nothing else is opened, nor waited on.
    std::string why;
    auto file = photo.open(&why);
    if (!file) {
        SK_LOG_ERROR("photo %s not queued: %s", url.c_str(), why.c_str());
        return LMQPhotoWriteResult::Unreadable;
    }
    const std::uint64_t size = file->size();
    if (size > kLMQMaxPhotoBytes) {
        SK_LOG_ERROR("photo %s not queued: %llu bytes, more than the %llu a photo may have", url.c_str(),
            static_cast<unsigned long long>(size), static_cast<unsigned long long>(kLMQMaxPhotoBytes));
        return LMQPhotoWriteResult::TooLarge;
    }
    return queueCopy(url, photo.fileName(), item, [&](const core::Paths::AppendPiece& append) {
        // The buffer holds at most kCopyPieceBytes: a 600 KiB photo is read as 256, 256 and 88
        // KiB. A 0-byte photo gets an empty buffer, the loop never runs, and an empty copy is
        // written.
        std::vector<char> piece(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyPieceBytes, size)));
        for (std::uint64_t offset = 0; offset < size;) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), size - offset));
            const std::int64_t got = file->readAt(offset, piece.data(), want);
            // A negative count is a read error; a short count means the file is now smaller than
            // its size said. Either way fill answers false with the last append fine, which
            // queueCopy reports as Unreadable.
            if (got != static_cast<std::int64_t>(want)) {
                SK_LOG_ERROR("photo %s not queued: %s", url.c_str(),
                    got < 0 ? "it cannot be read" : "it shrank while it was copied");
                return false;
            }
            // A failed append stops the copy with both fill and written false, which queueCopy
            // turns into NotCopied.
            if (!append(std::string_view(piece.data(), want)))
                return false;
            offset += want;
        }
        return true;
    });
}

LMQPhotoWriteResult LMQUploadQueue::writePhotoBytes(const std::string& assetURL, const std::string& fileName,
    const std::optional<std::string>& bytes, const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return LMQPhotoWriteResult::Unreadable;
    if (stbid().empty()) {
        SK_LOG_ERROR("photo %s not queued: the box it is for is not known yet", assetURL.c_str());
        return LMQPhotoWriteResult::NoBox;
    }
    if (!bytes) {
        SK_LOG_ERROR("photo %s could not be read: not queued", assetURL.c_str());
        return LMQPhotoWriteResult::Unreadable;
    }
    // The bytes go in as one append, so the CRC and the size take them in one step.
    return queueCopy(assetURL, fileName, item,
        [&bytes](const core::Paths::AppendPiece& append) { return append(*bytes); });
}

LMQPhotoWriteResult LMQUploadQueue::queueCopy(const std::string& assetURL, const std::string& fileName,
    const std::shared_ptr<LMQPhotoItemModel>& item, const CopyFill& fill)
{
    // The extension comes from the asset URL, while the copy's file is always named .jpg.
    const std::string ext = extensionOf(lowerCase(assetURL));

    // Take the next free copy number; a number whose file is still there
    // (the saved index was lost) is skipped rather than overwritten.
    std::string path;
    {
        std::lock_guard lock(m_mutex);
        // Example: index 5 with 5.jpg present and 6.jpg absent takes 6.jpg and saves 7. The lock
        // is released before the write, so pickers on other threads each hold a different number.
        std::int64_t n = m_photoIndex.load();
        for (;; ++n) {
            path = m_strPhotoDir + std::to_string(n) + ".jpg";
            if (!core::Paths::fileExists(m_fileRootPath + path))
                break;
        }
        m_photoIndex = n + 1;
        auto& defaults = core::UserDefaults::standard();
        defaults.setInteger(kPhotoIndexKey, n + 1);
        defaults.synchronize();
    }

    // The CRC and the size of what is written, counted a piece at a time.
    std::uint32_t crc = 0;
    std::int64_t size = 0;
    bool filled = true;
    bool written = true;
    std::string error;
    // The writer runs fill, and every piece passes through the counter below before it is
    // appended.
    const bool copied = core::Paths::writeFileAtomically(m_fileRootPath + path,
        [&](const core::Paths::AppendPiece& append) {
            filled = fill([&](std::string_view piece) {
                crc = crc32Continued(crc, piece);
                size += static_cast<std::int64_t>(piece.size());
                // Keeping the last append's result lets the failure branch tell a read failure
                // (fill false, append fine) from a write failure.
                return written = append(piece);
            });
            return filled;
        },
        &error);
    if (!copied) {
        // A photo that could not be read has said why.
        if (!filled && written)
            return LMQPhotoWriteResult::Unreadable;
        // Reached when an append failed, or fill finished but the atomic write still failed; the
        // copy number stays spent.
        SK_LOG_ERROR("copy of photo %s to %s failed: %s; not queued", assetURL.c_str(), path.c_str(), error.c_str());
        return LMQPhotoWriteResult::NotCopied;
    }
    // Example: listed 4096 and copied 4100 logs the warning and sets length to 4100, so the length
    // matches the copy and its CRC.
    if (item->length() != size) {
        SK_LOG_WARN("photo %s has %lld bytes now, not the %lld listed: copied as it is now", assetURL.c_str(),
            static_cast<long long>(size), static_cast<long long>(item->length()));
        item->setLength(size);
    }
    item->setCrc(crc);
    item->setFileName(fileName);
    item->setPath(path);
    item->setExt(ext);
    if (!addUploaderTask(item)) {
        // The box number went away meanwhile.
        core::Paths::removeItem(m_fileRootPath + path);
        return LMQPhotoWriteResult::NoBox;
    }
    return LMQPhotoWriteResult::Queued;
}

bool LMQUploadQueue::addUploaderTask(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    if (!item)
        return false;
    std::lock_guard lock(m_mutex);
    // A row without a box would never be read back.
    if (m_stbid.empty()) {
        SK_LOG_ERROR("photo %s not queued: the box it is for is not known yet", item->localPath().c_str());
        return false;
    }
    // The row and the list entry are added under one lock, so a setStbid on another thread cannot
    // put them under different boxes.
    LMQDBManager::addPhoto(*item, m_stbid);
    m_photoTaskArray.push_back(item);
    return true;
}

std::optional<std::string> LMQUploadQueue::copyPathOf(const LMQPhotoItemModel& item) const
{
    const std::string path = item.path();
    // A path that does not start with the photo folder gives no file, so deleteTPhoto removes no
    // file for it.
    if (path.compare(0, m_strPhotoDir.size(), m_strPhotoDir) != 0)
        return std::nullopt;
    return core::Paths::childPath(m_fileRootPath + m_strPhotoDir, path.substr(m_strPhotoDir.size()));
}

bool LMQUploadQueue::deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    return deleteTPhoto(item, stbid());
}

bool LMQUploadQueue::deleteTPhoto(const std::shared_ptr<LMQPhotoItemModel>& item, const std::string& stbid)
{
    // A null item counts as deleted.
    if (!item)
        return true;
    std::lock_guard lock(m_mutex);
    if (auto file = copyPathOf(*item)) {
        std::string error;
        // A file that cannot be removed is only logged; the row and the list entry are removed all
        // the same.
        if (!core::Paths::removeItem(*file, &error))
            SK_LOG_ERROR("%s", error.c_str());
    } else {
        SK_LOG_ERROR("queued photo path %s is outside the photo folder: not removed", item->path().c_str());
    }
    // The row is deleted under the given box number, which may differ from stbid().
    LMQDBManager::delPhoto(*item, stbid);
    // Lookup is by object identity, so only that very item, and only its first occurrence, leaves
    // the list.
    auto it = std::find(m_photoTaskArray.begin(), m_photoTaskArray.end(), item);
    if (it != m_photoTaskArray.end())
        m_photoTaskArray.erase(it);
    return true;
}

bool LMQUploadQueue::existLocalPhoto(const std::string& localPath) const
{
    const std::string box = stbid();
    // With no box number the answer is false without asking the store.
    return !box.empty() && LMQDBManager::existLocalPhoto(localPath, box);
}

void LMQUploadQueue::clearTPhoto()
{
    std::lock_guard lock(m_mutex);
    // Only the rows of items held in memory are deleted; if the list has not been read from the
    // store yet, no row is deleted.
    for (const auto& item : m_photoTaskArray)
        LMQDBManager::delPhoto(*item, m_stbid);
    m_photoTaskArray.clear();
}

void LMQUploadQueue::retryTPhoto()
{
    std::lock_guard lock(m_mutex);
    // Only this box's rows wait again: another box's refused photos stay
    // as they are until its own queue is retried.
    for (const auto& item : m_photoTaskArray) {
        // Every state numbered above Done is reset, and its row is rewritten at once.
        if (item->state() > LMQPhotoStateDone) {
            item->setState(LMQPhotoStateWaiting);
            LMQDBManager::updatePhoto(*item, m_stbid);
        }
    }
}

void LMQUploadQueue::recoveryTPhoto()
{
    std::lock_guard lock(m_mutex);
}

void LMQUploadQueue::finishState(std::int64_t state)
{
    // Any state other than Uploading lets the next startNextUpload start another photo.
    m_uploadF = state;
}

bool LMQUploadQueue::insertPhotoItem(const std::shared_ptr<LMQPhotoItemModel>& item)
{
    core::raise(m_events.alreadyOnServer, item);
    return false;
}

void LMQUploadQueue::startNextUpload()
{
    // The running check comes before the lock, so a tick during an upload returns without waiting
    // for the lock.
    if (m_uploadF.load() == LMQPhotoStateUploading)
        return;
    std::lock_guard lock(m_mutex);
    if (m_stbid.empty())
        return;
    // Example: a full scan at second 1000 and now 1005 gives 5 < 11, so the tick returns; a
    // preTime of 0 lets the first tick through.
    const auto now = static_cast<std::uint64_t>(core::Clock::sharedInstance()->wallTime());
    if (now - m_preTime.load() < kRescanSeconds)
        return;
    if (m_photoTaskArray.empty())
        return;

    const std::size_t count = m_photoTaskArray.size();
    std::size_t index = 0;
    for (; index < count; ++index) {
        const auto& item = m_photoTaskArray[index];
        if (item->state() != LMQPhotoStateWaiting)
            continue;
        // The task is made once and reused for every later photo, with the queue as its weak
        // delegate.
        if (!m_uploadTask)
            m_uploadTask = LMQUploadTask::create(weakSelf(this));
        // The state becomes Uploading before start, so a tick that comes meanwhile returns early.
        m_uploadF = LMQPhotoStateUploading;
        m_uploadTask->setItemModel(item);
        item->setState(LMQPhotoStateUploading);
        LMQDBManager::updatePhoto(*item, m_stbid);
        SK_LOG_INFO("upload of %s to box %s", item->path().c_str(), m_stbid.c_str());
        m_uploadTask->start(m_stbid);
        break;
    }
    // True when no waiting item was found (index equals count) or the one started was the last:
    // with 3 items, starting index 2 sets preTime, and starting index 0 does not.
    if (index + 1 >= count)
        m_preTime = now;
}
