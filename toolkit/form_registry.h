#pragma once
// Shared state of the toolkit's forms, for the toolkit's own sources only:
// which forms are loaded, and the forms that were unloaded from inside an
// event handler and wait until no handler runs before they are destroyed
// (their widgets may still be on the call stack).

#include <memory>

namespace toolkit {

class Form;
class FormSlot;

// Marks the span of an event handler (or of anything that may lead into
// one) on the call stack.
class HandlerScope {
public:
    HandlerScope() noexcept;
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;
};

namespace registry {

void formLoaded(FormSlot* slot);
void formUnloaded(FormSlot* slot);
int loadedFormCount() noexcept;

// Destroys the form now when no handler runs, else as soon as none does.
void destroyWhenIdle(std::unique_ptr<Form> form);
void destroyPendingForms();

void setMainLoopRunning(bool running) noexcept;
// Destroys every form, loaded or waiting, without running handlers.
void discardAll();

} // namespace registry
} // namespace toolkit
