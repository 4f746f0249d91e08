#include "automation/registry.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include <gtest/gtest.h>

#include "automation/registry_file.h"
#include "automation/server.h"
#include "tests/automation/registry_environment.h"
#include "tests/automation/test_thing.h"

namespace automation {
namespace {

namespace fs = std::filesystem;
using runtime::ErrorKind;
using test_support::kNoEntryPoints;
using test_support::kTestServer;
using test_support::runRegistrationTool;
using test_support::testRegistry;

runtime::RuntimeError creationError(const std::string& progId)
{
    try {
        (void)createObject(progId);
    } catch (const runtime::RuntimeError& error) {
        return error;
    }
    ADD_FAILURE() << progId << " was created";
    return runtime::RuntimeError(ErrorKind::InvalidArgument);
}

std::string fileText(const fs::path& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

// A class registered for a server library that misbehaves in some way.
struct FakeServer {
    InterfaceDescription iface{"IFake", guidOf("{6E0E4C1D-2B7F-4C55-9E11-3E2A8F6B7C01}"), IFACE_DUAL, {}};
    ClassDescription cls;
    TypeLibraryDescription library;

    FakeServer(const char* progId, const char* clsid, const char* libid)
        : cls{"Fake", guidOf(clsid), progId, false, 0, 0, &iface, nullptr},
          library{"Fake", guidOf(libid), 1, 0, 0x409, {&iface}, {&cls}}
    {
    }
    void registerAt(const fs::path& server) { Registry::open().registerServer(library, server); }
};

TEST(Registry, TheToolRecordsTheServersClassesAndInterfaces)
{
    const Registry registry = Registry::open();
    EXPECT_EQ(registry.file(), testRegistry() / "registry.txt");
    const auto cls = registry.findProgId("VELMORA.testthing");
    ASSERT_TRUE(cls);
    EXPECT_EQ(cls->clsid, test_thing::kClsid);
    EXPECT_EQ(cls->progId, "Velmora.TestThing");
    EXPECT_EQ(cls->name, "TestThing");
    EXPECT_EQ(cls->libid, test_thing::kLibid);
    EXPECT_EQ(cls->server, fs::absolute(kTestServer).lexically_normal());
    EXPECT_EQ(registry.findClass(test_thing::kClsid)->progId, "Velmora.TestThing");

    const auto lib = registry.findTypeLibrary(test_thing::kLibid);
    ASSERT_TRUE(lib);
    EXPECT_EQ(lib->name, "VelmoraTest");
    EXPECT_EQ(lib->majorVersion, 1);
    EXPECT_EQ(lib->minorVersion, 0);
    EXPECT_EQ(lib->lcid, 0x409u);
    EXPECT_EQ(registry.findInterface(test_thing::kIidTestEvents)->name, "__TestThing");
    EXPECT_EQ(registry.findInterface(test_thing::kIidTestThing)->libid, test_thing::kLibid);

    const std::string text = fileText(registry.file());
    EXPECT_NE(text.find("[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]\nprogid = Velmora.TestThing\n"),
              std::string::npos)
        << text;
}

TEST(Registry, ControlAttributesSurviveTheTextForm)
{
    InterfaceDescription iface{"_Control", guidOf("{0C1D2E3F-4A5B-4C6D-8E9F-A0B1C2D3E4F5}"), IFACE_DUAL, {}};
    ClassDescription cls{"Control", guidOf("{1D2E3F4A-5B6C-4D7E-8F90-A1B2C3D4E5F6}"), "Velmora.Control", true,
                         0x30191, 30000, &iface, nullptr};
    TypeLibraryDescription library{"Controls", guidOf("{2E3F4A5B-6C7D-4E8F-9A01-B2C3D4E5F6A7}"), 2, 3, 0x419,
                                   {&iface}, {&cls}};
    const fs::path folder = testRegistry() / "control-attributes";
    Registry(folder).registerServer(library, "/opt/with = odd\\name/libcontrol.so");
    const Registry reread(folder);
    const auto found = reread.findClass(cls.clsid);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isControl);
    EXPECT_EQ(found->miscStatus, 0x30191u);
    EXPECT_EQ(found->toolboxBitmap, 30000);
    EXPECT_EQ(found->server, "/opt/with = odd\\name/libcontrol.so");
    EXPECT_EQ(reread.findTypeLibrary(library.libid)->minorVersion, 3);

    Registry(folder).unregisterServer(library);
    const Registry after(folder);
    EXPECT_FALSE(after.findClass(cls.clsid));
    EXPECT_FALSE(after.findTypeLibrary(library.libid));
    EXPECT_FALSE(after.findInterface(iface.iid));
    EXPECT_TRUE(after.classes().empty());
}

TEST(Registry, MalformedDatabaseNamesFileAndLine)
{
    const fs::path folder = testRegistry() / "malformed";
    fs::create_directories(folder);
    std::ofstream(folder / "registry.txt") << "# fine\n[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]\nprogid\n";
    try {
        (void)Registry(folder);
        ADD_FAILURE();
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(error.detail().find("line 3"), std::string::npos) << error.detail();
        EXPECT_NE(error.detail().find("registry.txt"), std::string::npos) << error.detail();
    }
}

// What hand editing and other tools leave in a registry file.
TEST(RegistryText, ReadsWhatEditorsWrite)
{
    const std::string entry = "[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]\nprogid = A.B\nserver = /lib/x.so\n";
    const std::string texts[] = {
        "\xEF\xBB\xBF" + entry,
        "# comment\r\n[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]\r\nprogid = A.B\r\nserver = /lib/x.so\r\n",
        entry + "future = key this version ignores\n",
    };
    for (const std::string& text : texts) {
        const RegistryEntries entries = parseRegistryText(text, "/etc/r.registry");
        ASSERT_EQ(entries.classes.size(), 1u) << text;
        EXPECT_EQ(entries.classes[0].progId, "A.B");
        EXPECT_EQ(entries.classes[0].server, "/lib/x.so");
        EXPECT_EQ(entries.classes[0].origin, "/etc/r.registry");
    }
}

TEST(RegistryFile, OnlyRegularFilesAreRead)
{
    const fs::path folder = testRegistry() / "not-regular";
    fs::create_directories(folder / "folder.registry");
    ASSERT_EQ(::mkfifo((folder / "fifo.registry").c_str(), 0644), 0);
    for (const char* name : {"fifo.registry", "folder.registry"}) {
        try {
            (void)readRegistryFile(folder / name);  // a FIFO without a writer would block here
            ADD_FAILURE() << name << " was read";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::InvalidArgument);
            EXPECT_NE(error.detail().find(name), std::string::npos) << error.detail();
            EXPECT_NE(error.detail().find("not a regular file"), std::string::npos) << error.detail();
        }
    }
    EXPECT_FALSE(readRegistryFile(folder / "absent.registry"));
}

// A registry entry damaged by hand: the error names the class and the
// entry instead of a library error about an empty path, and a relative path
// never resolves against the working folder.
TEST(CreateObject, ServerPathMustBeAbsolute)
{
    const fs::path folder = testRegistry() / "damaged";
    fs::create_directories(folder);
    const ScopedEnvironment own("VELMORA_REGISTRY", folder.c_str());
    for (const char* server : {"", "libgraphics.so", "./libgraphics.so", "$ORIGIN"}) {
        std::ofstream(folder / "registry.txt")
            << "[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]\nprogid = Velmora.TestThing\nserver = " << server << '\n';
        const auto error = creationError(test_thing::kProgId);
        EXPECT_EQ(error.kind(), ErrorKind::FileNotFound) << server;
        for (const std::string& part : {std::string("\"Velmora.TestThing\""), (folder / "registry.txt").string(),
                                       std::string("[class {780A38B9-3C33-4A9D-984F-79B55835BA53}]")})
            EXPECT_NE(error.detail().find(part), std::string::npos) << error.detail();
    }
}

TEST(Registry, LocationComesFromTheEnvironment)
{
    EXPECT_EQ(registryLocation(), testRegistry());
}

TEST(CreateObject, ByProgIdInAnyCaseAndByClass)
{
    EXPECT_TRUE(createObject("velmora.TESTTHING"));
    EXPECT_TRUE(createObject(test_thing::kClsid));
}

TEST(CreateObject, UnregisteredClassSaysHowToRegister)
{
    const auto error = creationError("Tarvic.Graphics");
    EXPECT_EQ(error.kind(), ErrorKind::CannotCreateObject);
    EXPECT_NE(error.detail().find("\"Tarvic.Graphics\" is not registered"), std::string::npos) << error.detail();
    EXPECT_NE(error.detail().find("velmora-regsvr"), std::string::npos) << error.detail();
}

TEST(CreateObject, MissingServerFileIsNamed)
{
    FakeServer fake("Velmora.Gone", "{3F4A5B6C-7D8E-4F90-A1B2-C3D4E5F6A7B8}", "{4A5B6C7D-8E9F-4A01-B2C3-D4E5F6A7B8C9}");
    const fs::path gone = testRegistry() / "libgone.so";
    fake.registerAt(gone);
    const auto error = creationError("Velmora.Gone");
    EXPECT_EQ(error.kind(), ErrorKind::FileNotFound);
    EXPECT_NE(error.detail().find(gone.string()), std::string::npos) << error.detail();
    EXPECT_NE(error.detail().find("velmora-regsvr"), std::string::npos) << error.detail();
}

TEST(CreateObject, LibraryWithoutEntryPointsIsRefused)
{
    FakeServer fake("Velmora.NoServer", "{5B6C7D8E-9FA0-4B12-83D4-E5F6A7B8C9D0}",
                    "{6C7D8E9F-A0B1-4C23-94E5-F6A7B8C9D0E1}");
    fake.registerAt(kNoEntryPoints);
    const auto error = creationError("Velmora.NoServer");
    EXPECT_EQ(error.kind(), ErrorKind::CannotCreateObject);
    EXPECT_NE(error.detail().find(fs::absolute(kNoEntryPoints).lexically_normal().string()), std::string::npos);
    EXPECT_NE(error.detail().find("DllGetClassObject"), std::string::npos) << error.detail();
}

TEST(CreateObject, FileThatIsNoLibraryReportsTheLoadersReason)
{
    const fs::path text = testRegistry() / "libtext.so";
    std::ofstream(text) << "not a library\n";
    FakeServer fake("Velmora.Text", "{7D8E9FA0-B1C2-4D34-A5F6-A7B8C9D0E1F2}", "{8E9FA0B1-C2D3-4E45-B6A7-B8C9D0E1F2A3}");
    fake.registerAt(text);
    const auto error = creationError("Velmora.Text");
    EXPECT_EQ(error.kind(), ErrorKind::CannotCreateObject);
    EXPECT_NE(error.detail().find("cannot load"), std::string::npos) << error.detail();
}

TEST(CreateObject, ServerThatLacksTheClass)
{
    FakeServer fake("Velmora.Stranger", "{9FA0B1C2-D3E4-4F56-A7B8-C9D0E1F2A3B4}",
                    "{A0B1C2D3-E4F5-4067-B8C9-D0E1F2A3B4C5}");
    fake.registerAt(kTestServer);
    const auto error = creationError("Velmora.Stranger");
    EXPECT_EQ(error.kind(), ErrorKind::CannotCreateObject);
    EXPECT_NE(error.detail().find("does not serve"), std::string::npos) << error.detail();
}

TEST(RegistrationTool, UnregistersAndRegistersAgain)
{
    const auto removed = runRegistrationTool({"-u", kTestServer.string()});
    EXPECT_EQ(removed.exitStatus, 0) << removed.output;
    EXPECT_EQ(removed.output.rfind("unregistered ", 0), 0u) << removed.output;
    EXPECT_FALSE(Registry::open().findProgId(test_thing::kProgId));
    EXPECT_FALSE(Registry::open().findTypeLibrary(test_thing::kLibid));
    EXPECT_EQ(creationError(test_thing::kProgId).kind(), ErrorKind::CannotCreateObject);

    const auto added = runRegistrationTool({kTestServer.string()});
    EXPECT_EQ(added.exitStatus, 0) << added.output;
    EXPECT_TRUE(createObject(test_thing::kProgId));
}

TEST(RegistrationTool, FailsWithOneLineAndStatusOne)
{
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "usage"},
        {{"-u"}, "usage"},
        {{"a.so", "b.so"}, "usage"},
        {{(testRegistry() / "absent.so").string()}, "File not found"},
        {{kNoEntryPoints.string()}, "DllRegisterServer"},
        {{"-u", kNoEntryPoints.string()}, "DllUnregisterServer"},
        {{"libc.so.6"}, "File not found"},  // a file name, never a search of the loader's path
        {{"--drop-in", "x.registry", kTestServer.string()}, "usage"},
        {{"--server", "/usr/lib/x.so", kTestServer.string()}, "usage"},
        {{"-u", "--drop-in", "x.registry", "--server", "/x.so", kTestServer.string()}, "usage"},
        {{"--drop-in", "x.registry", "--server", "lib/x.so", kTestServer.string()}, "neither absolute"},
        {{"--help", kTestServer.string()}, "usage"},
        {{"--frobnicate", kTestServer.string()}, "usage"},
    };
    for (const auto& [args, text] : cases) {
        const auto run = runRegistrationTool(args);
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
}

// GNU conventions: on standard output, status 0, nothing registered.
TEST(RegistrationTool, HelpAndVersion)
{
    const auto help = runRegistrationTool({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.output.rfind("usage: velmora-regsvr [-u] <server library>\n", 0), 0u) << help.output;
    EXPECT_NE(help.output.find("--drop-in"), std::string::npos) << help.output;
    EXPECT_NE(help.output.find("XDG_DATA_DIRS"), std::string::npos) << help.output;
    const auto version = runRegistrationTool({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.output, "velmora-regsvr " VELMORA_VERSION "\n");
}

// The server may be unloaded only once nothing of it is alive.
TEST(ServerLifetime, CanUnloadOnceTheLastObjectIsReleased)
{
    ComPtr<IUnknown> object = createObject(test_thing::kProgId);
    const std::string path = fs::absolute(kTestServer).lexically_normal().string();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    DllCanUnloadNowFn canUnloadNow = nullptr;
    DllGetClassObjectFn getClassObject = nullptr;
    void* const canUnloadAddress = ::dlsym(handle, "DllCanUnloadNow");
    void* const getClassAddress = ::dlsym(handle, "DllGetClassObject");
    std::memcpy(&canUnloadNow, &canUnloadAddress, sizeof canUnloadNow);
    std::memcpy(&getClassObject, &getClassAddress, sizeof getClassObject);
    ASSERT_TRUE(canUnloadNow && getClassObject);

    EXPECT_EQ(canUnloadNow(), S_FALSE);
    object.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);

    // A held class factory and a server lock keep it loaded too.
    ComPtr<IClassFactory> factory;
    void* out = nullptr;
    ASSERT_EQ(getClassObject(test_thing::kClsid, IID_IClassFactory, &out), S_OK);
    factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(out));
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(true), S_OK);
    factory.reset();
    EXPECT_EQ(canUnloadNow(), S_FALSE);
    ASSERT_EQ(getClassObject(test_thing::kClsid, IID_IClassFactory, &out), S_OK);
    factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(out));
    EXPECT_EQ(factory->CreateInstance(factory.get(), IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, test_thing::kLibid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->LockServer(false), S_OK);
    factory.reset();
    EXPECT_EQ(canUnloadNow(), S_OK);
    ::dlclose(handle);

    freeUnusedLibraries();
    EXPECT_EQ(::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    EXPECT_TRUE(createObject(test_thing::kProgId));  // loads it again
}

TEST(ServerLifetime, UnknownClassIsNotAvailable)
{
    ComPtr<IUnknown> keepLoaded = createObject(test_thing::kProgId);
    void* handle = ::dlopen(fs::absolute(kTestServer).lexically_normal().c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    DllGetClassObjectFn getClassObject = nullptr;
    void* const address = ::dlsym(handle, "DllGetClassObject");
    std::memcpy(&getClassObject, &address, sizeof getClassObject);
    void* out = &out;
    EXPECT_EQ(getClassObject(test_thing::kLibid, IID_IClassFactory, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    ::dlclose(handle);
}

} // namespace
} // namespace automation

namespace automation {
namespace {

TEST(SystemRegistry, InstalledLibraryIsFoundAfterTheUsersOwnRegistry)
{
    const fs::path root = test_support::testRegistry() / "system-fallback";
    const fs::path system = root / "share";
    const fs::path userData = root / "user-data";
    fs::create_directories(userData);
    {
        ScopedEnvironment own("VELMORA_REGISTRY", (system / "velmora" / "registry").c_str());
        registerServerLibrary(test_support::kTestServer);
    }
    ScopedEnvironment own("VELMORA_REGISTRY", nullptr);
    ScopedEnvironment data("XDG_DATA_HOME", userData.c_str());
    ScopedEnvironment dirs("XDG_DATA_DIRS", ("relative/ignored:" + system.string()).c_str());
    // The folders named, then the registry of the automation library's own
    // prefix (here the build tree's).
    EXPECT_EQ(systemRegistryLocations(),
              (std::vector<fs::path>{system / "velmora" / "registry",
                                     fs::path(AUTOMATION_BUILD_REGISTRY).lexically_normal()}));
    EXPECT_TRUE(createObject("Velmora.TestThing"));
}

// An installed prefix: drop-ins with paths relative to their folder, read
// after the user's registry, in name order, before the prefix's older
// registry.txt; a bad one is skipped with one warning naming it.
class DropInRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::remove_all(m_root);
        fs::create_directories(m_registry);
        fs::create_directories(m_root / "lib");
        fs::create_symlink(fs::absolute(test_support::kTestServer), m_root / "lib" / "libthing.so.1");
    }

    // The drop-in as a package's build writes it, naming the server as
    // installed beside it.
    void writeDropIn(const std::string& name, const std::string& server) const
    {
        const auto run = test_support::runRegistrationTool(
            {"--drop-in", (m_registry / name).string(), "--server", server, test_support::kTestServer.string()});
        ASSERT_EQ(run.exitStatus, 0) << run.output;
    }
    void writeFile(const std::string& name, const std::string& text) const { std::ofstream(m_registry / name) << text; }

    const fs::path m_root = test_support::testRegistry() / "prefix";
    const fs::path m_registry = m_root / "share" / "velmora" / "registry";
    const fs::path m_userData = m_root / "user-data";
    const ScopedEnvironment m_own{"VELMORA_REGISTRY", nullptr};
    const ScopedEnvironment m_data{"XDG_DATA_HOME", m_userData.c_str()};
    const ScopedEnvironment m_dirs{"XDG_DATA_DIRS", (m_root / "share").c_str()};
};

TEST_F(DropInRegistry, InstalledServerIsFoundThroughItsOwnFolder)
{
    writeDropIn("50-thing.registry", "$ORIGIN/../../../lib/libthing.so.1");
    const std::string text = fileText(m_registry / "50-thing.registry");
    EXPECT_NE(text.find("server = $ORIGIN/../../../lib/libthing.so.1\n"), std::string::npos) << text;
    EXPECT_FALSE(fs::exists(m_userData / "velmora" / "registry" / "registry.txt"));
    EXPECT_TRUE(createObject(test_thing::kProgId));

    // The whole prefix moved elsewhere still works.
    const fs::path moved = m_root.string() + "-moved";
    fs::remove_all(moved);
    fs::rename(m_root, moved);
    const ScopedEnvironment dirs("XDG_DATA_DIRS", (moved / "share").c_str());
    freeUnusedLibraries();
    EXPECT_TRUE(createObject(test_thing::kClsid));
    fs::rename(moved, m_root);
}

TEST_F(DropInRegistry, FirstEntryWinsInLookupOrder)
{
    // Same class in every file; only the first one read names a server that exists.
    writeDropIn("20-later.registry", (m_root / "later.so").string());
    writeDropIn("10-first.registry", "$ORIGIN/../../../lib/libthing.so.1");
    writeFile("registry.txt", fileText(m_registry / "20-later.registry"));
    EXPECT_TRUE(createObject(test_thing::kProgId));

    fs::remove(m_registry / "10-first.registry");
    EXPECT_NE(creationError(test_thing::kProgId).detail().find("20-later.registry"), std::string::npos);
    fs::remove(m_registry / "20-later.registry");
    EXPECT_NE(creationError(test_thing::kProgId).detail().find("registry.txt"), std::string::npos);

    // The user's own registration comes before every installed one.
    const ScopedEnvironment own("VELMORA_REGISTRY", test_support::testRegistry().c_str());
    EXPECT_TRUE(createObject(test_thing::kProgId));
}

TEST_F(DropInRegistry, BadDropInIsSkippedWithOneWarning)
{
    writeFile("10-foreign.registry", "<?xml version=\"1.0\"?>\n");
    ASSERT_EQ(::mkfifo((m_registry / "20-fifo.registry").c_str(), 0644), 0);
    writeDropIn("30-thing.registry", "$ORIGIN/../../../lib/libthing.so.1");
    writeFile("README", "not a drop-in: other names are never read\n");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(createObject(test_thing::kProgId));
    EXPECT_TRUE(createObject(test_thing::kProgId));
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    for (const char* name : {"10-foreign.registry\"", "20-fifo.registry\""}) {
        const auto first = warnings.find(name);
        EXPECT_NE(first, std::string::npos) << warnings;
        EXPECT_EQ(warnings.find(name, first + 1), std::string::npos) << warnings;
    }
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2) << warnings;
}

// A drop-in another user could have written might name any library: it is
// passed over with the one warning, as an insecure search path would be.
TEST_F(DropInRegistry, DropInOthersCanWriteIsSkipped)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& dropIn)> weaken;
        std::function<void(const fs::path& dropIn)> restore;
    };
    const Case cases[] = {
        {"writable by the group and others",
         [](const fs::path& f) { fs::permissions(f, fs::perms::group_write | fs::perms::others_write, fs::perm_options::add); },
         [](const fs::path& f) { fs::permissions(f, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); }},
        {"in a folder anyone may write",
         [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::all, fs::perm_options::add); },
         [](const fs::path& f) { fs::permissions(f.parent_path(), fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove); }},
        {"owned by another user",
         [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), 65534, 65534), 0); },
         [](const fs::path& f) { ASSERT_EQ(::chown(f.c_str(), ::geteuid(), ::getegid()), 0); }},
    };
    writeDropIn("30-thing.registry", "$ORIGIN/../../../lib/libthing.so.1");
    const fs::path dropIn = m_registry / "30-thing.registry";
    for (const Case& c : cases) {
        if (std::string(c.what) == "owned by another user" && ::geteuid() != 0)
            continue;  // only root can give a file away
        SCOPED_TRACE(c.what);
        // Each case in a file of its own name, so that its warning is its first.
        const fs::path file = m_registry / (std::string("31-") + std::to_string(&c - cases) + ".registry");
        fs::rename(dropIn, file);
        c.weaken(file);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(creationError(test_thing::kProgId).kind(), ErrorKind::CannotCreateObject);
        const std::string warnings = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(warnings.find("can be changed by other users"), std::string::npos) << warnings;
        c.restore(file);
        freeUnusedLibraries();
        fs::rename(file, dropIn);
    }
    EXPECT_TRUE(createObject(test_thing::kProgId));
}

// In a registry folder others may write, a link put where the temporary or
// the lock file will be is never followed.
TEST(RegistryFile, TemporaryAndLockFilesDoNotFollowLinks)
{
    const fs::path folder = testRegistry() / "links";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path victim = testRegistry() / "victim.txt";
    std::ofstream(victim) << "precious\n";
    fs::create_symlink(victim, folder / ("registry.txt.tmp." + std::to_string(::getpid()) + ".0"));
    replaceRegistryFile(folder / "registry.txt", "[class {00000000-0000-0000-0000-000000000001}]\n");
    EXPECT_EQ(fileText(victim), "precious\n");
    EXPECT_EQ(fileText(folder / "registry.txt"), "[class {00000000-0000-0000-0000-000000000001}]\n");

    // A lock opened through a dangling link would create the link's target.
    const fs::path target = testRegistry() / "made-through-a-link";
    fs::remove(target);
    fs::create_symlink(target, folder / "registry.lock");
    const ScopedEnvironment own("VELMORA_REGISTRY", folder.c_str());
    const auto run = runRegistrationTool({kTestServer.string()});
    EXPECT_EQ(run.exitStatus, 1) << run.output;
    EXPECT_FALSE(fs::exists(target));
}

TEST(SystemRegistry, PrivateRegistryStandsAlone)
{
    EXPECT_TRUE(systemRegistryLocations().empty());
}

} // namespace
} // namespace automation
