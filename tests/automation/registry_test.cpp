#include "automation/registry.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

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
    };
    for (const auto& [args, text] : cases) {
        const auto run = runRegistrationTool(args);
        EXPECT_EQ(run.exitStatus, 1) << run.output;
        EXPECT_NE(run.output.find(text), std::string::npos) << run.output;
        EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    }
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
    EXPECT_EQ(systemRegistryLocations(), std::vector<fs::path>{system / "velmora" / "registry"});
    EXPECT_TRUE(createObject("Velmora.TestThing"));
}

TEST(SystemRegistry, PrivateRegistryStandsAlone)
{
    EXPECT_TRUE(systemRegistryLocations().empty());
}

} // namespace
} // namespace automation
