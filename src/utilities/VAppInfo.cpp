/*
 * Finds the application's home folder and fills the shared path object from it, filling again
 * whenever the configured home changes. Every getter and setter copies its field under the one
 * mutex. Folders are created after that lock is released.
 */
#include "utilities/VAppInfo.h"

#include "platform/core/Config.h"
#include "platform/core/FolderRoots.h"
#include "platform/core/Log.h"
#include "platform/core/Paths.h"
#include "platform/ui/Resources.h"

namespace {

// SKARVO_HOME, else the user's data folder of the application.
std::string applicationHome()
{
    // An empty configured home means none is set, so the data folder root is used instead.
    const std::string& home = core::Config::current().home;
    if (!home.empty())
        return home;
    return core::folderRoot(core::FolderKind::Data, "");
}

} // namespace

// The first call fills the paths in the constructor. The comparison below then finds the same
// home, so nothing is filled twice.
VAppInfo& VAppInfo::sharedInstance()
{
    // Never destroyed, as the shared services: a worker may still ask for a
    // folder while the process ends.
    static auto* shared = new VAppInfo(applicationHome(), ui::Resources::directory());
    VAppInfo& instance = *shared;
    // The home is read again on every call, so a changed configuration is picked up the next time
    // anyone asks for the object.
    const std::string home = applicationHome();
    bool changed = false;
    {
        std::lock_guard lock(instance.m_mutex);
        // This compares against the home of the last fill, not against m_homePath, so a
        // setHomePath call alone never triggers a new fill.
        changed = instance.m_filledForHome != home;
    }
    // fill runs after the lock is released because fill takes the same non-recursive mutex itself;
    // calling it while holding the lock would deadlock.
    if (changed)
        instance.fill(home, ui::Resources::directory());
    return instance;
}

VAppInfo::VAppInfo(const std::string& home, const std::string& bundle)
{
    fill(home, bundle);
}

std::string VAppInfo::createDirPathIfNeed(const std::string& path)
{
    // An empty path is returned without any attempt to create it. Anything already at the path,
    // even a file, counts as present.
    if (path.empty() || core::Paths::fileExists(path))
        return path;
    std::string error;
    if (!core::Paths::createDirectory(path, true, &error))
        SK_LOG_WARN("cannot create the folder %s: %s", path.c_str(), error.c_str());
    return path;
}

void VAppInfo::fill(const std::string& home, const std::string& bundle)
{
    using core::Paths;
    const std::string documents = Paths::join(home, "Documents");
    const std::string library = Paths::join(home, "Library/Quorin");
    const std::string tmp = Paths::join(home, "tmp/Quorin");
    const std::string caches = Paths::join(home, "Library/Caches/Quorin");
    const std::string preferences = Paths::join(home, "Library/Preferences/Quorin");
    {
        // All fields are assigned under one lock, so a reader never sees paths from two different
        // homes mixed.
        std::lock_guard lock(m_mutex);
        m_filledForHome = home;
        m_homePath = home;
        m_docmentsPath = documents;
        m_libraryPath = library;
        m_tmpPath = tmp;
        m_cachesPath = caches;
        m_preferencesPath = preferences;
        m_bundlePath = bundle;
    }
    // The folders are created from the local copies, outside the lock, so file-system work never
    // holds the mutex and a setter running meanwhile does not change which folders are made.
    for (const std::string* path : { &home, &documents, &library, &tmp, &caches, &preferences, &bundle })
        createDirPathIfNeed(*path);
}

std::string VAppInfo::get(const std::string& field) const
{
    std::lock_guard lock(m_mutex);
    // A copy is taken while locked, so the caller never reads a string that a setter is writing.
    return field;
}

void VAppInfo::set(std::string& field, const std::string& value)
{
    std::lock_guard lock(m_mutex);
    // Setters only replace the text: they create no folder and leave m_filledForHome as it was.
    field = value;
}

std::string VAppInfo::homePath() const { return get(m_homePath); }
std::string VAppInfo::docmentsPath() const { return get(m_docmentsPath); }
std::string VAppInfo::libraryPath() const { return get(m_libraryPath); }
std::string VAppInfo::tmpPath() const { return get(m_tmpPath); }
std::string VAppInfo::cachesPath() const { return get(m_cachesPath); }
std::string VAppInfo::preferencesPath() const { return get(m_preferencesPath); }
std::string VAppInfo::bundlePath() const { return get(m_bundlePath); }

void VAppInfo::setHomePath(const std::string& path) { set(m_homePath, path); }
void VAppInfo::setDocmentsPath(const std::string& path) { set(m_docmentsPath, path); }
void VAppInfo::setLibraryPath(const std::string& path) { set(m_libraryPath, path); }
void VAppInfo::setTmpPath(const std::string& path) { set(m_tmpPath, path); }
void VAppInfo::setCachesPath(const std::string& path) { set(m_cachesPath, path); }
void VAppInfo::setPreferencesPath(const std::string& path) { set(m_preferencesPath, path); }
void VAppInfo::setBundlePath(const std::string& path) { set(m_bundlePath, path); }
