// The Windows libraries (the VST2 DLL, the VST3 module and the AAX library) as Windows sees the files: their
// version resource, their manifest, what they export and what they import.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
// One row is one test parameter: every TEST_P below runs against it and reads it through
// GetParam().
struct BuiltLibrary
{
    const char* format;
    // May be relative; libraryPath() resolves it against the current directory of the test
    // process.
    const wchar_t* file;
    // Compared element by element with the names read from the image, so a row must keep the
    // table's ascending byte order: "ExitDll", "GetPluginFactory", "InitDll".
    std::vector<std::string> exports; // in the export table's order
};

// Each macro must expand to a narrow string literal: placed next to L"", the two join into one
// wide literal at compile time.
const BuiltLibrary builtLibraries[] = {
    { "VST2", L"" TANDREL_VST2_LIBRARY, { "VSTPluginMain" } },
    { "VST3", L"" TANDREL_VST3_MODULE, { "ExitDll", "GetPluginFactory", "InitDll" } },
    { "CLAP", L"" TANDREL_CLAP_LIBRARY, { "clap_entry" } },
    { "AAX", L"" TANDREL_AAX_MODULE,
      { "ACFCanUnloadNow", "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent", "ACFRegisterPlugin", "ACFShutdown", "ACFStartup" } },
};

class WindowsLibrary : public ::testing::TestWithParam<BuiltLibrary>
{
protected:
    // A full path makes LoadLibraryExW open exactly this file; a bare file name would go through
    // the DLL search order and could find another copy.
    std::wstring libraryPath() const
    {
        wchar_t path[MAX_PATH] = {};
        GetFullPathNameW (GetParam().file, MAX_PATH, path, nullptr);
        return path;
    }
};

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so each
// row's format must keep to that. The first row gives
// "Built/WindowsLibrary.VersionResourceNamesTheProduct/VST2".
std::string formatName (const ::testing::TestParamInfo<BuiltLibrary>& info) { return info.param.format; }

std::string narrow (const std::wstring& text)
{
    return std::string (text.begin(), text.end()); // the resource's texts are ASCII
}

std::string lowerCase (std::string text)
{
    // The lambda takes unsigned char because std::tolower has undefined behaviour for negative
    // values other than EOF.
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

// The library mapped as an image without running it, for reading its headers and resources.
class MappedLibrary
{
public:
    // This flag lays the sections out at their virtual addresses, which lets at() add an address
    // to the base. DllMain is not called and the imported DLLs are not loaded, so a missing
    // dependency does not stop the tests.
    explicit MappedLibrary (const std::wstring& path) : module (LoadLibraryExW (path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES)) {}
    ~MappedLibrary() { if (module != nullptr) FreeLibrary (module); }

    // Needs a non-null module, which is why the tests assert that first. The DOS header at the
    // base holds in e_lfanew the offset of the NT headers.
    const IMAGE_NT_HEADERS64* headers() const
    {
        const auto* base = reinterpret_cast<const unsigned char*> (module);
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*> (base);
        return reinterpret_cast<const IMAGE_NT_HEADERS64*> (base + dos->e_lfanew);
    }

    // Table addresses in the image are relative to its base. Address 0 would yield the DOS header,
    // so callers check a directory's VirtualAddress before coming here. The pointer is valid only
    // while this object lives.
    template <typename T>
    const T* at (DWORD relativeAddress) const
    {
        return reinterpret_cast<const T*> (reinterpret_cast<const unsigned char*> (module) + relativeAddress);
    }

    const IMAGE_DATA_DIRECTORY& directory (int index) const { return headers()->OptionalHeader.DataDirectory[index]; }

    HMODULE module;
};
} // namespace

TEST_P (WindowsLibrary, VersionResourceNamesTheProduct)
{
    const auto path = libraryPath();
    DWORD ignored = 0;
    const auto size = GetFileVersionInfoSizeW (path.c_str(), &ignored);
    ASSERT_GT (size, 0u) << "no version resource";
    // VerQueryValueW returns pointers into this buffer, so it must outlive fixed, translation and
    // each value.
    std::vector<unsigned char> block (size);
    ASSERT_TRUE (GetFileVersionInfoW (path.c_str(), 0, size, block.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\", reinterpret_cast<void**> (&fixed), &length));
    // Each DWORD packs two 16-bit parts, high word first: 0x00010001 is 1.1 and 0x00010000 is 1.0,
    // together 1.1.1.0.
    EXPECT_EQ (fixed->dwFileVersionMS, 0x00010001u) << "file version 1.1.1.0";
    EXPECT_EQ (fixed->dwFileVersionLS, 0x00010000u) << "file version 1.1.1.0";
    EXPECT_EQ (fixed->dwProductVersionMS, 0u) << "product version 0.0.0.0";
    EXPECT_EQ (fixed->dwProductVersionLS, 0u) << "product version 0.0.0.0";

    struct Translation { WORD language, codePage; }* translation = nullptr;
    ASSERT_TRUE (VerQueryValueW (block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**> (&translation), &length));
    ASSERT_GE (length, sizeof (Translation));
    EXPECT_EQ (translation->language, 0x0409);

    wchar_t prefix[64];
    // String tables are keyed by language and code page as eight hex digits; language 0x0409 with
    // code page 0x04b0 would give "\StringFileInfo\040904b0\".
    swprintf (prefix, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
    const std::pair<const wchar_t*, const char*> fields[] = {
        { L"CompanyName", "QUILLFEN-AUDIO" }, { L"FileDescription", "Tandrel" }, { L"ProductName", "Tandrel" },
        { L"FileVersion", "1.1.1" },          { L"ProductVersion", "1.1.1" },
    };
    for (const auto& [field, expected] : fields)
    {
        wchar_t* value = nullptr;
        ASSERT_TRUE (VerQueryValueW (block.data(), (std::wstring (prefix) + field).c_str(), reinterpret_cast<void**> (&value), &length))
            << narrow (field);
        EXPECT_EQ (narrow (value), expected) << narrow (field);
    }
}

TEST_P (WindowsLibrary, ManifestAsksForNoElevationAndCommonControlsSix)
{
    const MappedLibrary library (libraryPath());
    ASSERT_NE (library.module, nullptr);
    const auto resource = FindResourceW (library.module, MAKEINTRESOURCEW (2), MAKEINTRESOURCEW (24));
    ASSERT_NE (resource, nullptr) << "no manifest resource 2";
    // Resource data carries no terminating null, so the length has to come from SizeofResource.
    const std::string manifest (static_cast<const char*> (LockResource (LoadResource (library.module, resource))),
                                SizeofResource (library.module, resource));

    // These are plain text searches, so a manifest with single quotes or spaces around "=" would
    // fail even if it meant the same.
    for (const auto* part : { "level=\"asInvoker\"", "uiAccess=\"false\"", "name=\"Microsoft.Windows.Common-Controls\"",
                              "version=\"6.0.0.0\"", "processorArchitecture=\"*\"" })
        EXPECT_NE (manifest.find (part), std::string::npos) << part;
}

TEST_P (WindowsLibrary, ExportsOnlyItsFormatsEntryPoints)
{
    const MappedLibrary library (libraryPath());
    ASSERT_NE (library.module, nullptr);
    EXPECT_EQ (library.headers()->FileHeader.Machine, IMAGE_FILE_MACHINE_AMD64);

    const auto& exportDirectory = library.directory (IMAGE_DIRECTORY_ENTRY_EXPORT);
    ASSERT_NE (exportDirectory.VirtualAddress, 0u);
    const auto* exports = library.at<IMAGE_EXPORT_DIRECTORY> (exportDirectory.VirtualAddress);
    // AddressOfNames leads to an array whose entries are themselves relative addresses, hence the
    // second at() for each name in the loop.
    const auto* names = library.at<DWORD> (exports->AddressOfNames);

    std::vector<std::string> exported;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        exported.emplace_back (library.at<char> (names[i]));

    // NumberOfFunctions also counts exports that have only an ordinal, which the list of names
    // would not reveal.
    EXPECT_EQ (exports->NumberOfFunctions, GetParam().exports.size());
    EXPECT_EQ (exported, GetParam().exports);

    // No link time in the header: two links of the same source give the same file.
    EXPECT_EQ (library.headers()->FileHeader.TimeDateStamp, 0u);
}

TEST_P (WindowsLibrary, ImportsOnlyWindowsSystemLibraries)
{
    const MappedLibrary library (libraryPath());
    ASSERT_NE (library.module, nullptr);
    const auto& importDirectory = library.directory (IMAGE_DIRECTORY_ENTRY_IMPORT);
    ASSERT_NE (importDirectory.VirtualAddress, 0u);

    wchar_t systemFolder[MAX_PATH] = {};
    GetSystemDirectoryW (systemFolder, MAX_PATH);

    // Lower-casing merges spellings such as "KERNEL32.dll" and "kernel32.dll", and lets the name
    // checks below use lower case only.
    std::set<std::string> imported;
    // The descriptor array has no count; it ends at an entry whose fields are zero.
    for (const auto* entry = library.at<IMAGE_IMPORT_DESCRIPTOR> (importDirectory.VirtualAddress); entry->Name != 0; ++entry)
        imported.insert (lowerCase (library.at<char> (entry->Name)));

    std::string list;
    for (const auto& name : imported)
    {
        list += name + " ";
        // The C and C++ runtimes are linked in, not imported from MinGW's DLLs.
        EXPECT_EQ (name.find ("libstdc++"), std::string::npos) << name;
        // A substring search also catches decorated names such as "libgcc_s_seh-1.dll".
        EXPECT_EQ (name.find ("libgcc"), std::string::npos) << name;
        EXPECT_EQ (name.find ("libwinpthread"), std::string::npos) << name;
        EXPECT_NE (name, "zlib1.dll");

        // A library counts as Windows' own if a file of that name exists in the system folder of
        // the machine running the test.
        const std::wstring systemCopy = std::wstring (systemFolder) + L"\\" + std::wstring (name.begin(), name.end());
        EXPECT_NE (GetFileAttributesW (systemCopy.c_str()), INVALID_FILE_ATTRIBUTES) << name << " is not a Windows system library";
    }
    std::printf ("imports: %s\n", list.c_str());
}

// Four rows times four TEST_P bodies give sixteen tests; a new row in builtLibraries gets all four
// without further code.
INSTANTIATE_TEST_SUITE_P (Built, WindowsLibrary, ::testing::ValuesIn (builtLibraries), formatName);
