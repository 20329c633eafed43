#pragma once

#include <mutex>
#include <string>

// The application's folder paths, one shared object. The home folder is
// SKARVO_HOME (else the user's data folder for the application); the other
// folders sit below it, as on the phone:
//
//   docmentsPath     home/Documents
//   libraryPath      home/Library/Quorin
//   tmpPath          home/tmp/Quorin
//   cachesPath       home/Library/Caches/Quorin
//   preferencesPath  home/Library/Preferences/Quorin
//   bundlePath       the bundled resources folder
//
// Each folder that is missing is created when the paths are filled.
class VAppInfo {
public:
    // The shared object, made on the first call. The paths are filled again
    // when SKARVO_HOME has changed since (the settings were re-read).
    static VAppInfo& sharedInstance();
    // A standalone object on another home and bundle (tests).
    VAppInfo(const std::string& home, const std::string& bundle);

    // Creates the folder with its parents when it does not exist (a failure
    // is logged and otherwise ignored) and answers the path.
    static std::string createDirPathIfNeed(const std::string& path);

    std::string homePath() const;
    std::string docmentsPath() const;
    std::string libraryPath() const;
    std::string tmpPath() const;
    std::string cachesPath() const;
    std::string preferencesPath() const;
    std::string bundlePath() const;

    void setHomePath(const std::string& path);
    void setDocmentsPath(const std::string& path);
    void setLibraryPath(const std::string& path);
    void setTmpPath(const std::string& path);
    void setCachesPath(const std::string& path);
    void setPreferencesPath(const std::string& path);
    void setBundlePath(const std::string& path);

    VAppInfo(const VAppInfo&) = delete;
    VAppInfo& operator=(const VAppInfo&) = delete;

private:
    // Fills every path from `home` and `bundle` and creates the folders, in
    // the order home, documents, library, tmp, caches, preferences, bundle.
    void fill(const std::string& home, const std::string& bundle);
    std::string get(const std::string& field) const;
    void set(std::string& field, const std::string& value);

    mutable std::mutex m_mutex;
    std::string m_filledForHome;
    std::string m_homePath;
    std::string m_docmentsPath;
    std::string m_libraryPath;
    std::string m_tmpPath;
    std::string m_cachesPath;
    std::string m_preferencesPath;
    std::string m_bundlePath;
};
