/*
 * Compares the file sizes of two builds of Orvane.exe with that of the reference program, and adds
 * up the resource data of the pictures inside the first. A missing executable ends in Fail through
 * SizeOrFail, whereas an executable that cannot be mapped for its resources only leaves the
 * pictures' row out.
 */
#include "sections.h"

namespace bench {

namespace {

// Called once for each resource name; total carries the address of the caller's DWORD. That local
// variable is still alive, because the enumeration finishes before EnumResourceNamesW returns.
// TRUE asks for the next name, even after a resource that was not found.
BOOL CALLBACK AddResourceSize(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR total) {
    if (HRSRC found = FindResourceW(module, name, type)) {
        *reinterpret_cast<DWORD*>(total) += SizeofResource(module, found);
    }
    return TRUE;
}

// An executable mapped to read its resources, freed when it goes.
class ResourceFile {
public:
    explicit ResourceFile(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)) {}
    // A copy would hold the same module handle and free it a second time.
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    ~ResourceFile() {
        if (module_) FreeLibrary(module_);
    }
    HMODULE get() const { return module_; }

private:
    HMODULE module_;
};

// The bytes of the raw-data resources, the two pictures, in the executable.
std::optional<DWORD> PictureBytes(const std::string& exePath) {
    ResourceFile file(exePath);
    if (!file.get()) return std::nullopt;
    // Stays 0 when the executable has no such resources, which differs from the empty result for a
    // file that could not be mapped.
    DWORD total = 0;
    constexpr WORD kRawData = 10;  // RT_RCDATA
    EnumResourceNamesW(file.get(), MAKEINTRESOURCEW(kRawData), AddResourceSize, reinterpret_cast<LONG_PTR>(&total));
    return total;
}

// Gives the rounded and the exact size together: 1536 becomes 1.5 KiB (1536 bytes).
std::string KiB(ULONGLONG bytes) {
    return Fixed(static_cast<double>(bytes) / 1024.0, 1) + " KiB (" + std::to_string(bytes) + " bytes)";
}

ULONGLONG SizeOrFail(const std::string& path) {
    std::optional<ULONGLONG> size = FileSize(path);
    if (!size) Fail(path + " is missing");
    return *size;
}

}  // namespace

Section MeasureSize(const Options&) {
    Section section{"5. Size", {}, {}};
    struct Pair {
        const char* figure;
        std::string orvane;
        std::string reference;
    };
    const Pair pairs[] = {
        {"Orvane.exe as built", OrvanePath(), ReferencePath()},
        {"Orvane.exe without its pictures", BenchFolder() + "\\Orvane-without-pictures.exe", ReferencePath()},
    };
    for (const Pair& pair : pairs) {
        ULONGLONG orvane = SizeOrFail(pair.orvane);
        ULONGLONG reference = SizeOrFail(pair.reference);
        section.rows.push_back({pair.figure, KiB(orvane), KiB(reference),
                                Ratio(static_cast<double>(orvane), static_cast<double>(reference))});
    }
    if (std::optional<DWORD> pictures = PictureBytes(OrvanePath())) {
        section.rows.push_back({"the two pictures' resource data", KiB(*pictures), "", ""});
    }
    section.notes.push_back(
        "Without its pictures: the same program linked a second time, from the same resource script less its two "
        "picture lines. Both programs are linked statically and without symbols.");
    return section;
}

}  // namespace bench
