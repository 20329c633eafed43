/*
 * Gives a photo item its JSON mapping and locked access to its text fields, while the numbers are
 * atomics and need no lock. Copying takes both items' locks so that the text fields are read and
 * written whole. The JSON table lists every other field as notFromJSON, so only id and path are
 * mapped.
 */
#include "model/LMQPhotoItemModel.h"

// std::mutex cannot be copied, so the members start default-built with a fresh lock, and operator=
// then copies the field values.
LMQPhotoItemModel::LMQPhotoItemModel(const LMQPhotoItemModel& other)
    : JSONRecord(other)
{
    *this = other;
}

LMQPhotoItemModel& LMQPhotoItemModel::operator=(const LMQPhotoItemModel& other)
{
    // Assigning an item to itself would make scoped_lock lock the same mutex twice.
    if (this == &other)
        return *this;
    // scoped_lock takes both locks with deadlock avoidance, so two items copied into each other at
    // the same time do not deadlock.
    std::scoped_lock lock(m_lock, other.m_lock);
    m_id = other.m_id;
    m_path = other.m_path;
    // Atomics are not copyable, so each one is loaded from the source and stored here.
    m_isLocal.store(other.m_isLocal.load());
    m_state.store(other.m_state.load());
    m_length.store(other.m_length.load());
    m_curLen.store(other.m_curLen.load());
    m_localPath = other.m_localPath;
    m_crc.store(other.m_crc.load());
    m_serverPath = other.m_serverPath;
    m_fileName = other.m_fileName;
    m_ext = other.m_ext;
    m_uploadId.store(other.m_uploadId.load());
    m_selected.store(other.m_selected.load());
    return *this;
}

const JSONFieldTable& LMQPhotoItemModel::jsonFields() const
{
    static const JSONFieldTable table {
        JSONField::integer("id", &LMQPhotoItemModel::m_id, JSONPresence::Required),
        JSONField::text("path", &LMQPhotoItemModel::m_path, JSONPresence::Required),
        JSONField::notFromJSON("isLocal"),
        JSONField::notFromJSON("state"),
        JSONField::notFromJSON("length"),
        JSONField::notFromJSON("curLen"),
        JSONField::notFromJSON("localPath"),
        JSONField::notFromJSON("crc"),
        JSONField::notFromJSON("serverPath"),
        JSONField::notFromJSON("fileName"),
        JSONField::notFromJSON("ext"),
        JSONField::notFromJSON("uploadId"),
        JSONField::notFromJSON("selected"),
    };
    return table;
}

// The id and text accessors below each take the item's lock, and text getters return a copy made
// under it, so a caller never holds a reference the upload could rewrite.
std::int64_t LMQPhotoItemModel::id() const
{
    std::lock_guard lock(m_lock);
    return m_id;
}

void LMQPhotoItemModel::setId(std::int64_t id)
{
    std::lock_guard lock(m_lock);
    m_id = id;
}

std::string LMQPhotoItemModel::path() const
{
    std::lock_guard lock(m_lock);
    return m_path;
}

void LMQPhotoItemModel::setPath(std::string path)
{
    std::lock_guard lock(m_lock);
    m_path = std::move(path);
}

std::string LMQPhotoItemModel::localPath() const
{
    std::lock_guard lock(m_lock);
    return m_localPath;
}

void LMQPhotoItemModel::setLocalPath(std::string localPath)
{
    std::lock_guard lock(m_lock);
    m_localPath = std::move(localPath);
}

std::string LMQPhotoItemModel::serverPath() const
{
    std::lock_guard lock(m_lock);
    return m_serverPath;
}

void LMQPhotoItemModel::setServerPath(std::string serverPath)
{
    std::lock_guard lock(m_lock);
    m_serverPath = std::move(serverPath);
}

std::string LMQPhotoItemModel::fileName() const
{
    std::lock_guard lock(m_lock);
    return m_fileName;
}

void LMQPhotoItemModel::setFileName(std::string fileName)
{
    std::lock_guard lock(m_lock);
    m_fileName = std::move(fileName);
}

std::string LMQPhotoItemModel::ext() const
{
    std::lock_guard lock(m_lock);
    return m_ext;
}

void LMQPhotoItemModel::setExt(std::string ext)
{
    std::lock_guard lock(m_lock);
    m_ext = std::move(ext);
}
