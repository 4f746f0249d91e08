#include "toolkit/form_registry.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

#include "toolkit/form.h"

namespace toolkit {

namespace {

struct State {
    std::vector<FormSlot*> loaded;
    std::vector<std::unique_ptr<Form>> awaitingDestruction;
    int handlerDepth = 0;
    bool destructionPosted = false;
    bool mainLoopRunning = false;
};

State& state()
{
    static State s;
    return s;
}

// Destruction happens from the event loop, where no widget of the form is
// in the middle of handling an event.
void postDestruction()
{
    State& s = state();
    if (s.destructionPosted || s.awaitingDestruction.empty() || !QCoreApplication::instance())
        return;
    s.destructionPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            state().destructionPosted = false;
            if (state().handlerDepth == 0)
                registry::destroyPendingForms();
        },
        Qt::QueuedConnection);
}

} // namespace

HandlerScope::HandlerScope() noexcept
{
    ++state().handlerDepth;
}

HandlerScope::~HandlerScope()
{
    if (--state().handlerDepth == 0)
        postDestruction();
}

namespace registry {

void formLoaded(FormSlot* slot)
{
    state().loaded.push_back(slot);
}

void formUnloaded(FormSlot* slot)
{
    State& s = state();
    const auto it = std::find(s.loaded.begin(), s.loaded.end(), slot);
    if (it == s.loaded.end())
        return;
    s.loaded.erase(it);
    // The program ends when its last window is gone.
    if (s.loaded.empty() && s.mainLoopRunning && QCoreApplication::instance())
        QCoreApplication::exit(0);
}

int loadedFormCount() noexcept
{
    return static_cast<int>(state().loaded.size());
}

void destroyWhenIdle(std::unique_ptr<Form> form)
{
    State& s = state();
    if (s.handlerDepth == 0) {
        form.reset();
        return;
    }
    s.awaitingDestruction.push_back(std::move(form));
}

void destroyPendingForms()
{
    // Destroying one form may unload or destroy others.
    while (!state().awaitingDestruction.empty()) {
        std::vector<std::unique_ptr<Form>> batch = std::move(state().awaitingDestruction);
        state().awaitingDestruction.clear();
        batch.clear();
    }
}

void setMainLoopRunning(bool running) noexcept
{
    state().mainLoopRunning = running;
}

void discardAll()
{
    while (!state().loaded.empty())
        state().loaded.back()->discard();
    destroyPendingForms();
}

} // namespace registry
} // namespace toolkit
