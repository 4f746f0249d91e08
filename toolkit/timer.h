#pragma once
// A repeating timer on the event loop. It ticks every Interval milliseconds
// while it is enabled and the interval is not 0. A tick that comes while
// the previous tick's handler still runs (inside a message box) is skipped.

#include <QPointer>
#include <functional>
#include <memory>
#include <string>

class QObject;
class QTimer;

namespace toolkit {

class Timer {
public:
    Timer(std::string name, QObject* parent);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const noexcept { return m_name; }

    // Negative intervals are an invalid-argument error.
    void setInterval(int milliseconds);
    bool Enabled() const noexcept { return m_enabled; }
    void setEnabled(bool enabled);

    void onTick(std::function<void()> handler);

private:
    void apply();

    struct Ticking;

    std::string m_name;
    QPointer<QTimer> m_timer;
    std::shared_ptr<Ticking> m_ticking;
    int m_interval = 0;
    bool m_enabled = true;
};

} // namespace toolkit
