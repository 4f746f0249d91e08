// Preloaded into a program under test (LD_PRELOAD) to tell when each of its
// windows first received a frame: the first image Qt's X backing store puts
// or copies onto a drawable is logged as "<drawable> <ns since the epoch>"
// to the file named by VELMORA_FRAME_LOG, then the call goes on unchanged.
// The same shim serves velmora and its floors alike, so neither needs a hook
// of its own, and start-up is timed to the first frame rather than to the
// mapping of the window, which comes before anything is drawn.
#include <xcb/xcb.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

std::array<xcb_drawable_t, 64> g_seen{};
std::size_t g_seenCount = 0;

void noteFrame(xcb_drawable_t drawable)
{
    for (std::size_t i = 0; i < g_seenCount; ++i)
        if (g_seen[i] == drawable)
            return;
    if (g_seenCount < g_seen.size())
        g_seen[g_seenCount++] = drawable;
    const char* path = std::getenv("VELMORA_FRAME_LOG");
    if (path == nullptr)
        return;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%u %lld\n", drawable,
                                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT, 0600);
    if (fd < 0)
        return;
    if (length > 0)
        [[maybe_unused]] const ssize_t written = write(fd, line, static_cast<std::size_t>(length));
    close(fd);
}

// Qt's X plugin is opened at run time with its libraries out of the global
// scope, where RTLD_NEXT does not look: the library is then asked by name.
template <class Function>
Function next(const char* library, const char* name)
{
    void* function = dlsym(RTLD_NEXT, name);
    if (function == nullptr)
        if (void* handle = dlopen(library, RTLD_LAZY))
            function = dlsym(handle, name);
    if (function == nullptr)
        std::abort();
    return reinterpret_cast<Function>(function);
}

} // namespace

extern "C" {

// From xcb/shm.h, which only the libxcb-shm headers ship.
using ShmPutImage = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                          uint16_t, uint16_t, uint16_t, uint16_t, int16_t, int16_t, uint8_t, uint8_t,
                                          uint8_t, uint32_t, uint32_t);
using CopyArea = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_drawable_t, xcb_drawable_t, xcb_gcontext_t, int16_t,
                                       int16_t, int16_t, int16_t, uint16_t, uint16_t);
using PutImage = xcb_void_cookie_t (*)(xcb_connection_t*, uint8_t, xcb_drawable_t, xcb_gcontext_t, uint16_t, uint16_t,
                                       int16_t, int16_t, uint8_t, uint8_t, uint32_t, const uint8_t*);

xcb_void_cookie_t xcb_shm_put_image(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                    uint16_t total_width, uint16_t total_height, uint16_t src_x, uint16_t src_y,
                                    uint16_t src_width, uint16_t src_height, int16_t dst_x, int16_t dst_y,
                                    uint8_t depth, uint8_t format, uint8_t send_event, uint32_t shmseg,
                                    uint32_t offset)
{
    static const auto real = next<ShmPutImage>("libxcb-shm.so.0", "xcb_shm_put_image");
    const xcb_void_cookie_t cookie = real(c, drawable, gc, total_width, total_height, src_x, src_y, src_width,
                                          src_height, dst_x, dst_y, depth, format, send_event, shmseg, offset);
    noteFrame(drawable);
    return cookie;
}

xcb_void_cookie_t xcb_copy_area(xcb_connection_t* c, xcb_drawable_t src_drawable, xcb_drawable_t dst_drawable,
                                xcb_gcontext_t gc, int16_t src_x, int16_t src_y, int16_t dst_x, int16_t dst_y,
                                uint16_t width, uint16_t height)
{
    static const auto real = next<CopyArea>("libxcb.so.1", "xcb_copy_area");
    const xcb_void_cookie_t cookie = real(c, src_drawable, dst_drawable, gc, src_x, src_y, dst_x, dst_y, width, height);
    noteFrame(dst_drawable);
    return cookie;
}

xcb_void_cookie_t xcb_put_image(xcb_connection_t* c, uint8_t format, xcb_drawable_t drawable, xcb_gcontext_t gc,
                                uint16_t width, uint16_t height, int16_t dst_x, int16_t dst_y, uint8_t left_pad,
                                uint8_t depth, uint32_t data_len, const uint8_t* data)
{
    static const auto real = next<PutImage>("libxcb.so.1", "xcb_put_image");
    const xcb_void_cookie_t cookie =
        real(c, format, drawable, gc, width, height, dst_x, dst_y, left_pad, depth, data_len, data);
    noteFrame(drawable);
    return cookie;
}

} // extern "C"
