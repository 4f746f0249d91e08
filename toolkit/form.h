#pragma once
// Forms: the windows of the program. A form is a subclass of Form that
// places its designed controls in its constructor and overrides the event
// handlers it needs. Each form exists at most once and is reached through
// its FormInstance, which loads it on first reference:
//
//   class Form2 : public toolkit::Form { ... };
//   toolkit::FormInstance<Form2> Form2Window;
//   Form2Window().Show();   // loads it first if need be
//   Form2Window.Unload();   // runs Form_Unload, then destroys it
//
// Geometry is in twips. Left and Top are the outer top-left corner of the
// window on the screen; ScaleWidth and ScaleHeight are the client area
// (below the menu bar).

#include <QPointer>
#include <QPoint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "automation/hosting.h"
#include "automation/unknown.h"
#include "toolkit/colour.h"
#include "toolkit/font.h"
#include "toolkit/text_box.h"

class QEventLoop;
class QIcon;
class QMenuBar;
class QWidget;

namespace toolkit {

class ComboBox;
class ListBox;
class HostedControl;
class Label;
class Line;
class MenuItem;
class Timer;
class FormSlot;
class FormWindow;
class ClientArea;

enum class BorderStyle {
    FixedSingle,  // not resizable, close button, no minimise or maximise
    ToolWindow,   // fixed, narrow title bar with only a close button
    FixedDialog,  // fixed dialog frame
};

class Form {
public:
    Form();
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    // Event handlers, called through callHandler.
    virtual void Form_Load() {}
    virtual void Form_Unload() {}
    virtual void Form_Resize() {}
    // A click on the form's bare background, not on one of its controls.
    virtual void Form_Click() {}

    void Show();
    // Returns when the form has been unloaded. Showing modally a form that
    // is already shown modelessly is an invalid-argument error.
    void ShowModal();
    bool Visible() const;
    // Unloads this form through its FormInstance (as the close button does).
    void Unload();

    int Left() const;
    void setLeft(int twips);
    int Top() const;
    void setTop(int twips);
    // Outer size, frame included.
    int Width() const;
    int Height() const;
    int ScaleWidth() const;
    int ScaleHeight() const;

    // An empty caption leaves the title bar empty.
    std::string Caption() const;
    void setCaption(const std::string& caption);
    // The icon of the window's title bar and task bar entry; a form without
    // one shows the window system's default.
    void setIcon(const QIcon& icon);
    toolkit::BorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void setBorderStyle(toolkit::BorderStyle style);
    bool ShowInTaskbar() const noexcept { return m_showInTaskbar; }
    void setShowInTaskbar(bool show);
    // The first Show places the window in the middle of the screen.
    void setStartUpCentred();
    Colour BackColor() const noexcept { return m_backColor; }
    void setBackColor(Colour colour);
    // The font of the form, used by every control that has none of its own.
    toolkit::Font Font() const noexcept { return m_font; }
    void setFont(const toolkit::Font& font);

    void setClientSize(int widthTwips, int heightTwips);
    // Places the client area's top-left corner on the screen (when the
    // window is shown, if it is not yet).
    void setClientPosition(int leftTwips, int topTwips);

    // Keyboard focus moves first through the controls with a TabIndex, in
    // its order (equal ones in the order they were added), then through the
    // others in the order they were added; hosted controls whose window
    // takes the focus are stops of the chain too.
    //
    // Designed controls, placed in the client area in twips. Each name is
    // the control's name on the form.
    TextBox& addTextBox(const std::string& name, int left, int top, int width, int height,
                        TextBoxStyle style = TextBoxStyle::SingleLine);
    ComboBox& addComboBox(const std::string& name, int left, int top, int width, int height);
    ListBox& addListBox(const std::string& name, int left, int top, int width, int height);
    Label& addLabel(const std::string& name, int left, int top, int width, int height);
    Line& addLine(const std::string& name, int x1, int y1, int x2, int y2);
    MenuItem& addMenuItem(const std::string& name, const std::string& caption);
    Timer& addTimer(const std::string& name);
    // An automation control created from its registered class (ProgID),
    // loaded from its saved settings in the property bag text form (or
    // initialised for the first time when there are none), embedded beneath
    // the designed controls and moved to its place. Failures are run-time
    // errors and leave nothing behind.
    HostedControl& addControl(const std::string& name, const std::string& progId, int left, int top, int width,
                              int height, const std::string& savedSettingsText = {});
    // Hosts a control the caller created itself.
    HostedControl& addControl(const std::string& name, automation::ComPtr<automation::IUnknown> object, int left,
                              int top, int width, int height, const std::string& savedSettingsText = {});

    // The window and its client area, for embedding and tests.
    QWidget* widget() const;
    QWidget* clientArea() const;

private:
    friend class FormSlot;
    friend class FormWindow;
    friend class ClientArea;

    automation::FontDescription ambientFont() const;
    HostedControl& placeHosted(std::unique_ptr<HostedControl> control, int left, int top, int width, int height);
    void applyWindowFlags();
    void applyTabOrder();
    void placeCentred();
    void placeClientArea();
    void detachForUnload();
    void clientResized();
    void backgroundClicked();
    void closeRequested();
    QMenuBar& menuBar();

    QPointer<FormWindow> m_window;
    ClientArea* m_client = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QEventLoop* m_modalLoop = nullptr;
    std::optional<QPoint> m_clientPosition;
    FormSlot* m_slot = nullptr;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<std::unique_ptr<MenuItem>> m_menuItems;
    std::vector<std::unique_ptr<Timer>> m_timers;
    std::vector<std::unique_ptr<HostedControl>> m_hosted;
    // For each hosted control, how many designed controls were made before it.
    std::vector<std::size_t> m_hostedAfter;
    toolkit::BorderStyle m_borderStyle = toolkit::BorderStyle::FixedSingle;
    bool m_showInTaskbar = true;
    bool m_centred = false;
    bool m_shownOnce = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    Colour m_backColor = SystemButtonFace;
    toolkit::Font m_font;
};

// The untyped part of FormInstance.
class FormSlot {
public:
    FormSlot() = default;
    FormSlot(const FormSlot&) = delete;
    FormSlot& operator=(const FormSlot&) = delete;

    bool isLoaded() const noexcept { return m_form != nullptr; }
    // Runs Form_Unload, then destroys the form with its controls. Nothing
    // happens when the form is not loaded or is being unloaded already.
    void Unload();

    // Destroys the form without running its handlers (for shutdown).
    void discard() noexcept;

protected:
    ~FormSlot();
    void load(std::unique_ptr<Form> form);
    Form* get() const noexcept { return m_form.get(); }
    // The form, or a clear error when it unloaded itself while loading.
    Form& loadedForm() const;

private:
    std::unique_ptr<Form> m_form;
};

template <class F>
class FormInstance : public FormSlot {
    static_assert(std::is_base_of_v<Form, F>);

public:
    FormInstance() = default;
    ~FormInstance() = default;

    // The form, loaded first if it does not exist: created with its
    // designed controls, then Form_Load runs once.
    F& operator()()
    {
        if (!isLoaded())
            load(std::make_unique<F>());
        return static_cast<F&>(loadedForm());
    }
    void Load() { (void)(*this)(); }
    // The form if it is loaded; never loads it.
    F* ifLoaded() const noexcept { return static_cast<F*>(get()); }
};

} // namespace toolkit
