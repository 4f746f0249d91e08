#pragma once
// The program's event loop. Create one Application before the first form,
// load the start-up form, then run:
//
//   int main(int argc, char** argv) {
//       toolkit::Application app(argc, argv);
//       Forma();
//       return app.run();
//   }

#include <memory>

class QApplication;

namespace toolkit {

class Application {
public:
    Application(int& argc, char** argv);
    // Destroys the forms that are still loaded (without their handlers)
    // before the Qt application goes.
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Handles events until no form is loaded any more; returns at once when
    // none is loaded. The result is the process exit status.
    int run();

    QApplication& qt() noexcept { return *m_app; }

private:
    std::unique_ptr<QApplication> m_app;
};

// Destroys every loaded and every unloaded-but-not-yet-destroyed form
// without running handlers (for shutdown).
void destroyAllForms();

} // namespace toolkit
