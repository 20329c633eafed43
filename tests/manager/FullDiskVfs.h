/*
 * Wraps the process's default SQLite file layer so a test can make writes fail as if the disk were
 * full. The constructor copies the default layer, gives it its own name and xOpen, and widens
 * szOsFile so each file allocation holds a File wrapper followed by the base layer's file. open()
 * opens the real file in that trailing space and installs s_methods, whose entries forward to the
 * real file. The exceptions are write, which checks s_full, and fetch/unfetch, which hand out no
 * mappings. All state is static, so only one instance may live at a time. The destructor makes the
 * base layer the default again and clears the switch.
 */
#pragma once

#include <sqlite3.h>

#include <atomic>

// SQLite's own file layer with one switch: while the disk is "full", every
// write to a database or journal file fails with SQLITE_FULL, as it does on
// a disk without free space. It is the default layer while it exists, so
// every connection opened meanwhile goes through it; connections must be
// closed before it goes.
class FullDiskVfs {
public:
    FullDiskVfs()
    {
        s_base = sqlite3_vfs_find(nullptr);
        // Copying the whole structure keeps all the base layer's other entry points (delete,
        // access, randomness, time), so only opening files behaves differently.
        s_vfs = *s_base;
        s_vfs.zName = "skarvo-full-disk";
        // With a base szOsFile of N, SQLite allocates sizeof(File) + N bytes for each open file,
        // and the real file starts right after the wrapper.
        s_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_base->szOsFile;
        s_vfs.xOpen = &open;
        // The copied link into SQLite's list of layers is dropped; registration links this copy in
        // itself.
        s_vfs.pNext = nullptr;
        // The second argument 1 makes this layer the default, so connections opened without naming
        // a layer use it.
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~FullDiskVfs()
    {
        // Unregister the copy first and then register the base again as the default, so later
        // connections go straight to the base layer.
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_base, 1);
        // Static state outlives the object, so the switch is cleared for the next instance.
        s_full = false;
    }
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // Takes effect on the next write of every file open through this layer. The flag is atomic, so
    // it may be flipped while other threads write.
    void setFull(bool full) { s_full = full; }

private:
    // Our file object, followed in the same allocation by the real one.
    struct File {
        // Must stay the first member: SQLite hands over a pointer to this sqlite3_file, and the
        // code casts it straight back to File.
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* wrapper = reinterpret_cast<File*>(file);
        wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
        // Cleared so that, after the base open returns, a null pMethods shows the real file was
        // not opened.
        wrapper->real->pMethods = nullptr;
        const int rc = s_base->xOpen(s_base, name, wrapper->real, flags, outFlags);
        // SQLite calls xClose only on files with a method table. When the base open left none, the
        // wrapper leaves none too, and close is never forwarded to an unopened file.
        wrapper->base.pMethods = wrapper->real->pMethods ? &s_methods : nullptr;
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* data, int amount, sqlite3_int64 offset)
    {
        return real(f)->pMethods->xRead(real(f), data, amount, offset);
    }
    static int write(sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset)
    {
        // Only writes fail; reads, syncs and truncation still reach the real file.
        if (s_full)
            return SQLITE_FULL;
        return real(f)->pMethods->xWrite(real(f), data, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out)
    {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg)
    {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
    {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags)
    {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) { return real(f)->pMethods->xShmUnmap(real(f), deleteFlag); }
    // No memory-mapped reads: every page goes through read() above.
    static int fetch(sqlite3_file*, sqlite3_int64, int, void** out)
    {
        *out = nullptr;
        return SQLITE_OK;
    }
    // Nothing to release, because fetch never hands out a mapping.
    static int unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

    static inline sqlite3_vfs* s_base { nullptr };
    static inline sqlite3_vfs s_vfs {};
    static inline std::atomic<bool> s_full { false };
    // Version 3 tells SQLite that the shared-memory and fetch/unfetch entries are present.
    static inline const sqlite3_io_methods s_methods { 3, &close, &read, &write, &truncate, &sync, &fileSize, &lock,
        &unlock, &checkReservedLock, &fileControl, &sectorSize, &deviceCharacteristics, &shmMap, &shmLock,
        &shmBarrier, &shmUnmap, &fetch, &unfetch };
};
