#include "toolkit/timer.h"

#include <QTimer>

#include "runtime/error.h"
#include "toolkit/handler.h"

namespace toolkit {

struct Timer::Ticking {
    std::function<void()> handler;
    bool inHandler = false;
};

Timer::Timer(std::string name, QObject* parent)
    : m_name(std::move(name))
    , m_timer(new QTimer(parent))
    , m_ticking(std::make_shared<Ticking>())
{
    m_timer->setTimerType(Qt::PreciseTimer);
    // The state is shared with the connection, so a tick that is already
    // queued finds it even if this handle is gone.
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [ticking = m_ticking] {
        // A handler that shows a message box lets the loop run on; its own
        // later ticks must not pile further boxes on top of it.
        if (ticking->inHandler)
            return;
        ticking->inHandler = true;
        callHandler(ticking->handler);
        ticking->inHandler = false;
    });
}

Timer::~Timer()
{
    delete m_timer.data();
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative Interval for " + m_name);
    m_interval = milliseconds;
    apply();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    apply();
}

void Timer::onTick(std::function<void()> handler)
{
    m_ticking->handler = std::move(handler);
}

void Timer::apply()
{
    if (!m_timer)
        return;
    if (m_enabled && m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}

} // namespace toolkit
