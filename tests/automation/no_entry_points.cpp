// A shared library that loads fine but exports none of the server entry
// points, to check that creating from it fails with a clear error.

extern "C" int automationTestNotAServer()
{
    return 42;
}
