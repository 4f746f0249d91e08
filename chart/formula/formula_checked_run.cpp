#include "chart/formula/formula_checked_run.h"

#include "chart/formula/formula_kernels.h"
#include "chart/formula/formula_step_dispatch.h"
#include "runtime/error.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace chart {

namespace {

using namespace kernels;

constexpr std::size_t kEvalStackLevels = 201;

// out may be the storage of l or r: each sample is read before it is written.
// The first faulty sample raises before anything of it is stored.
template <class Kernel, class Left, class Right>
void RunBinaryLoop(double* out, Left l, Right r, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double a = l[i];
        const double b = r[i];
        const double v = Kernel::apply(a, b);
        if (!std::isfinite(v)) [[unlikely]]
            Kernel::fail(a, b, v);
        out[i] = v;
    }
}

template <class Kernel>
void RunFunctionLoop(double* out, const double* in, std::size_t count, double sign)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double a = in[i];
        const double v = Kernel::apply(a);
        if (!std::isfinite(v)) [[unlikely]]
            Kernel::fail(a, v);
        out[i] = sign * v;
    }
}

// ---------------------------------------------------------------------------
// The evaluation stack

// A pending operand: a constant, the caller's x vector itself (no copy), or
// a vector held in one of the stack's buffers.
struct Operand {
    enum class Kind : std::uint8_t { Scalar, XValues, Buffer };
    Kind kind = Kind::Scalar;
    double scalar = 0.0;
    std::size_t buffer = 0;
};

} // namespace

// 201 levels of pending operands. The vectors behind them live in buffers that
// are created on first use and kept from call to call, so a call touches only
// as many vectors as its formula keeps pending.
class CheckedWorkspace::EvalStack {
public:
    void Reset(std::size_t sampleCount)
    {
        m_SampleCount = sampleCount;
        m_StackPointer = 0;
        m_FreeBuffers.clear();
        for (std::size_t i = m_Buffers.size(); i > 0; --i)
            m_FreeBuffers.push_back(i - 1);
    }

    std::size_t sampleCount() const noexcept { return m_SampleCount; }

    void PushVector(const Operand& operand)
    {
        if (m_StackPointer == kEvalStackLevels)
            runtime::raise(ErrorKind::OutOfRange, "more than 201 pending operands");
        m_Levels[m_StackPointer++] = operand;
    }

    // An empty stack yields zeros: a missing operand counts as 0.
    Operand PopVector() noexcept
    {
        if (m_StackPointer == 0)
            return {};
        return m_Levels[--m_StackPointer];
    }

    std::size_t AcquireBuffer()
    {
        if (m_FreeBuffers.empty()) {
            m_Buffers.emplace_back();
            m_FreeBuffers.push_back(m_Buffers.size() - 1);
        }
        const std::size_t index = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        // Every sample is written before it is read, so the old contents
        // need no clearing.
        m_Buffers[index].resize(m_SampleCount);
        return index;
    }

    void ReleaseBuffer(std::size_t index) { m_FreeBuffers.push_back(index); }

    double* bufferData(std::size_t index) noexcept { return m_Buffers[index].data(); }
    std::vector<double>& buffer(std::size_t index) noexcept { return m_Buffers[index]; }

private:
    std::array<Operand, kEvalStackLevels> m_Levels{};
    std::size_t m_StackPointer = 0;
    std::size_t m_SampleCount = 0;
    std::vector<std::vector<double>> m_Buffers;
    std::vector<std::size_t> m_FreeBuffers;
};

CheckedWorkspace::CheckedWorkspace() : m_Stack(std::make_unique<EvalStack>()) {}
CheckedWorkspace::~CheckedWorkspace() = default;

namespace {

using EvalStack = CheckedWorkspace::EvalStack;

// ---------------------------------------------------------------------------
// Running the program, each step once over all samples

class Runner {
public:
    Runner(EvalStack& stack, std::span<const double> x, std::vector<double>& y) noexcept
        : m_Stack(stack), m_XValues(x), m_YValues(y), m_Count(stack.sampleCount())
    {
    }

    void Run(const std::vector<Step>& program)
    {
        for (const Step& step : program)
            dispatchStep(step, *this);
        StoreResult(m_Stack.PopVector());
    }

    // What the steps ask for.
    void ApplyOperator(Op op);
    void ApplyFunction(Op op, bool negate);
    void PushX(bool negate);
    void PushScalar(double value) { m_Stack.PushVector({Operand::Kind::Scalar, value, 0}); }

private:
    void StoreResult(const Operand& result);

    const double* samplesOf(const Operand& operand) noexcept
    {
        return operand.kind == Operand::Kind::XValues ? m_XValues.data() : m_Stack.bufferData(operand.buffer);
    }

    template <class Kernel>
    void RunBinaryKernel(double* out, const Operand& l, const Operand& r);

    EvalStack& m_Stack;
    std::span<const double> m_XValues;
    std::vector<double>& m_YValues;
    std::size_t m_Count;
    bool m_XChecked = false;
};

// A value that is not finite must not pass through a formula unnoticed, not
// even one that only copies x; the caller's x is checked once, on first use.
void Runner::PushX(bool negate)
{
    if (!m_XChecked) {
        for (const double x : m_XValues)
            if (!std::isfinite(x)) [[unlikely]]
                raiseFaultOf(x);
        m_XChecked = true;
    }
    if (!negate) {
        m_Stack.PushVector({Operand::Kind::XValues, 0.0, 0});
        return;
    }
    const std::size_t buffer = m_Stack.AcquireBuffer();
    double* out = m_Stack.bufferData(buffer);
    const double* x = m_XValues.data();
    for (std::size_t i = 0; i < m_Count; ++i)
        out[i] = -x[i];
    m_Stack.PushVector({Operand::Kind::Buffer, 0.0, buffer});
}

template <class Kernel>
void Runner::RunBinaryKernel(double* out, const Operand& l, const Operand& r)
{
    if (l.kind == Operand::Kind::Scalar)
        RunBinaryLoop<Kernel>(out, ScalarSource{l.scalar}, SampleSource{samplesOf(r)}, m_Count);
    else if (r.kind == Operand::Kind::Scalar)
        RunBinaryLoop<Kernel>(out, SampleSource{samplesOf(l)}, ScalarSource{r.scalar}, m_Count);
    else
        RunBinaryLoop<Kernel>(out, SampleSource{samplesOf(l)}, SampleSource{samplesOf(r)}, m_Count);
}

void Runner::ApplyOperator(Op op)
{
    const Operand r = m_Stack.PopVector();
    const Operand l = m_Stack.PopVector();
    if (l.kind == Operand::Kind::Scalar && r.kind == Operand::Kind::Scalar) {
        // Without samples there is nothing to compute and so nothing to fail.
        PushScalar(m_Count == 0 ? 0.0 : ApplyScalarOperator(op, l.scalar, r.scalar));
        return;
    }
    // The result takes the place of an operand's buffer where there is one.
    std::size_t out = 0;
    if (l.kind == Operand::Kind::Buffer) {
        out = l.buffer;
        if (r.kind == Operand::Kind::Buffer)
            m_Stack.ReleaseBuffer(r.buffer);
    } else if (r.kind == Operand::Kind::Buffer) {
        out = r.buffer;
    } else {
        out = m_Stack.AcquireBuffer();
    }
    double* data = m_Stack.bufferData(out);
    const std::optional<double> constantRight =
        r.kind == Operand::Kind::Scalar ? std::optional<double>(r.scalar) : std::nullopt;
    withOperatorKernel(
        op, constantRight, [&](auto kernel) { RunBinaryKernel<typename decltype(kernel)::type>(data, l, r); },
        [] {});
    m_Stack.PushVector({Operand::Kind::Buffer, 0.0, out});
}

void Runner::ApplyFunction(Op op, bool negate)
{
    const Operand argument = m_Stack.PopVector();
    if (argument.kind == Operand::Kind::Scalar) {
        const double v = m_Count == 0 ? 0.0 : ApplyScalarFunction(op, argument.scalar);
        PushScalar(negate ? -v : v);
        return;
    }
    const std::size_t out =
        argument.kind == Operand::Kind::Buffer ? argument.buffer : m_Stack.AcquireBuffer();
    double* data = m_Stack.bufferData(out);
    const double* in = samplesOf(argument);
    const double sign = negate ? -1.0 : 1.0;
    withFunctionKernel(
        op, [&](auto kernel) { RunFunctionLoop<typename decltype(kernel)::type>(data, in, m_Count, sign); }, [] {});
    m_Stack.PushVector({Operand::Kind::Buffer, 0.0, out});
}

void Runner::StoreResult(const Operand& result)
{
    switch (result.kind) {
    case Operand::Kind::Scalar:
        m_YValues.assign(m_Count, result.scalar);
        return;
    case Operand::Kind::XValues:
        m_YValues.assign(m_XValues.begin(), m_XValues.end());
        return;
    case Operand::Kind::Buffer: {
        // The result buffer becomes y; its old storage serves as a buffer
        // next time.
        std::vector<double>& buffer = m_Stack.buffer(result.buffer);
        buffer.resize(m_Count);
        m_YValues.swap(buffer);
        return;
    }
    }
}

} // namespace

void RunChecked(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                CheckedWorkspace& workspace)
{
    workspace.stack().Reset(x.size());
    Runner(workspace.stack(), x, y).Run(program);
}

} // namespace chart
