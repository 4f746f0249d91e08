#include "chart/formula/formula_block_run.h"

#include "chart/formula/formula_kernels.h"
#include "chart/formula/formula_step_dispatch.h"
#include "runtime/error.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

namespace chart {

namespace {

using namespace kernels;

// Small enough that the x block, the result block and a formula's pending
// blocks stay in the first-level cache; large enough that running the list
// of steps once per block costs next to nothing per sample.
constexpr std::size_t kBlockSize = 512;
constexpr std::size_t kEvalStackLevels = 201;

// ---------------------------------------------------------------------------
// The finiteness check of a block

// The high 32 bits of a double hold its exponent, which is all ones exactly
// for an infinity or a NaN. Comparing 32-bit words keeps the loop to SSE2,
// which has no 64-bit integer comparison.
using Words = std::uint32_t __attribute__((vector_size(16)));
constexpr std::size_t kDoublesPerWords = sizeof(Words) / sizeof(double);
constexpr std::uint32_t kExponentBits = 0x7FF00000U;
constexpr bool kHighWordFirst = std::endian::native == std::endian::big;
constexpr Words kExponentMask = kHighWordFirst ? Words{kExponentBits, 0, kExponentBits, 0}
                                               : Words{0, kExponentBits, 0, kExponentBits};
// The low words are masked to zero, which never equals all ones.
constexpr Words kNonFinite = kHighWordFirst ? Words{kExponentBits, ~0U, kExponentBits, ~0U}
                                            : Words{~0U, kExponentBits, ~0U, kExponentBits};

bool allFinite(const double* samples, std::size_t count) noexcept
{
    Words found{};
    std::size_t i = 0;
    for (; i + kDoublesPerWords <= count; i += kDoublesPerWords) {
        Words words;
        std::memcpy(&words, samples + i, sizeof words);
        found |= reinterpret_cast<Words>((words & kExponentMask) == kNonFinite);
    }
    bool finite = (found[0] | found[1] | found[2] | found[3]) == 0;
    for (; i < count; ++i)
        finite = finite && std::isfinite(samples[i]);
    return finite;
}

// ---------------------------------------------------------------------------
// Block kernels: one step over the samples of one block. out never shares
// storage with an operand, so the loops vectorise; the arithmetic is the
// kernels' apply(), so every sample is the checked runner's value. Each
// kernel starts on a cache line of its own: its loop is so short that where
// the linker happened to put it swung whole formulas by a tenth.

using BlockKernel = void (*)(double* __restrict out, const double* left, const double* right, double scalar,
                             std::size_t count);

template <class Kernel>
[[gnu::aligned(64)]] void vectorWithVector(double* __restrict out, const double* left, const double* right, double,
                                           std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = Kernel::apply(left[i], right[i]);
}

template <class Kernel>
[[gnu::aligned(64)]] void vectorWithScalar(double* __restrict out, const double* left, const double*, double scalar,
                                           std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = Kernel::apply(left[i], scalar);
}

template <class Kernel>
[[gnu::aligned(64)]] void scalarWithVector(double* __restrict out, const double*, const double* right, double scalar,
                                           std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = Kernel::apply(scalar, right[i]);
}

// scalar is the sign of the step: -1 for a negated function.
template <class Kernel>
[[gnu::aligned(64)]] void functionOfVector(double* __restrict out, const double* argument, const double*, double sign,
                                           std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = sign * Kernel::apply(argument[i]);
}

[[gnu::aligned(64)]] void negatedVector(double* __restrict out, const double* argument, const double*, double,
                                        std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        out[i] = -argument[i];
}

// ---------------------------------------------------------------------------
// Where a non-finite sample shows. A step that propagates an operand turns a
// non-finite sample of it into a non-finite result (an infinity or a NaN in,
// one of them out, whatever the other operand), so that operand needs no
// check of its own: its fault surfaces in a value checked further on. An
// operand the step can absorb (x / inf is 0, exp(-inf) is 0, atn(inf) is
// finite, 1 ^ NaN is 1) is checked before it vanishes.

struct Propagation {
    bool left;
    bool right;
};

Propagation propagationOf(Op op) noexcept
{
    switch (op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
        return {true, true};
    // The divisor is never zero, so a non-finite dividend stays one.
    case Op::Divide:
        return {true, false};
    case Op::Sin:
    case Op::Cos:
    case Op::Tan:
    case Op::Log:
        return {true, false};
    default:
        return {false, false};
    }
}

// The exact forms of a constant exponent: the exponent is always the right
// operand and one value, and the square and the square root of a non-finite
// base are not finite either.
template <class Kernel>
constexpr bool kIsExactPower = std::is_same_v<Kernel, SquareKernel> || std::is_same_v<Kernel, SquareRootKernel>;

template <class Kernel>
Propagation propagationOfKernel(Op op) noexcept
{
    if constexpr (kIsExactPower<Kernel>)
        return {true, false};
    else
        return propagationOf(op);
}

// ---------------------------------------------------------------------------
// The prepared program

// A pending operand of the preparation: a constant, the caller's x, or the
// block that an earlier instruction writes.
struct Source {
    enum class Kind : std::uint8_t { Scalar, XValues, Block };
    Kind kind = Kind::Scalar;
    double scalar = 0.0;
    std::size_t instruction = 0; // the producer of a Block
};

// One step with a vector result, bound to the blocks it reads and writes.
struct Instruction {
    BlockKernel kernel = nullptr;
    Source left;
    Source right;
    double scalar = 0.0;
    std::size_t out = 0;   // a block slot, or kResultSlot
    bool checkOut = false; // the result is checked after each block
    bool checkX = false;   // x is checked, the step reads it where it could vanish
};

constexpr std::size_t kResultSlot = SIZE_MAX;

} // namespace

struct BlockWorkspace::State {
    std::vector<Instruction> program;
    std::vector<Source> stack;
    std::vector<std::size_t> freeSlots;
    std::size_t slotCount = 0;
    Source result;
    bool checkXAtEnd = false;
    std::vector<double> slots;
    std::vector<double> resultSamples;
};

BlockWorkspace::BlockWorkspace() : m_State(std::make_unique<State>()) {}
BlockWorkspace::~BlockWorkspace() = default;

namespace {

using State = BlockWorkspace::State;

// Binds each step to its kernel and its blocks, folds constant steps and
// decides which blocks are checked. Returns false where the block runner
// cannot run the program: a remainder over vectors (it raises its own faults
// before there is a result to check) or more than 201 pending operands.
// A constant step that faults raises here.
class Preparation {
public:
    explicit Preparation(State& state) noexcept : m_State(state)
    {
        m_State.program.clear();
        m_State.stack.clear();
        m_State.freeSlots.clear();
        m_State.slotCount = 0;
        m_State.checkXAtEnd = false;
    }

    bool Prepare(const std::vector<Step>& program)
    {
        for (const Step& step : program)
            if (!dispatchStep(step, *this))
                return false;
        Finish();
        return true;
    }

    // What the steps ask for; false where the program cannot run in blocks.
    bool ApplyOperator(Op op);
    bool ApplyFunction(Op op, bool negate);
    bool PushX(bool negate);
    bool PushScalar(double value) { return Push({Source::Kind::Scalar, value, 0}); }

private:
    bool Push(const Source& source)
    {
        if (m_State.stack.size() == kEvalStackLevels)
            return false;
        m_State.stack.push_back(source);
        return true;
    }
    // An empty stack yields zeros, as in the checked runner.
    Source Pop()
    {
        if (m_State.stack.empty())
            return {};
        const Source top = m_State.stack.back();
        m_State.stack.pop_back();
        return top;
    }
    bool Emit(BlockKernel kernel, const Source& left, const Source& right, double scalar, Propagation propagation);
    void CheckWhereAbsorbed(const Source& source, bool propagated, Instruction& reader);
    std::size_t AcquireSlot();
    void ReleaseSlot(const Source& source);
    void Finish();

    State& m_State;
};

bool Preparation::PushX(bool negate)
{
    if (!negate)
        return Push({Source::Kind::XValues, 0.0, 0});
    return Emit(negatedVector, {Source::Kind::XValues, 0.0, 0}, {}, 0.0, {true, false});
}

template <class Kernel>
BlockKernel binaryKernelFor(const Source& left, const Source& right) noexcept
{
    if constexpr (kIsExactPower<Kernel>)
        return vectorWithScalar<Kernel>;
    if (left.kind == Source::Kind::Scalar)
        return scalarWithVector<Kernel>;
    if (right.kind == Source::Kind::Scalar)
        return vectorWithScalar<Kernel>;
    return vectorWithVector<Kernel>;
}

bool Preparation::ApplyOperator(Op op)
{
    const Source right = Pop();
    const Source left = Pop();
    if (left.kind == Source::Kind::Scalar && right.kind == Source::Kind::Scalar)
        return PushScalar(ApplyScalarOperator(op, left.scalar, right.scalar));
    const double scalar = left.kind == Source::Kind::Scalar ? left.scalar : right.scalar;
    const std::optional<double> constantRight =
        right.kind == Source::Kind::Scalar ? std::optional<double>(right.scalar) : std::nullopt;
    return withOperatorKernel(
        op, constantRight,
        [&](auto tag) {
            using Kernel = typename decltype(tag)::type;
            // A remainder over vectors raises its own faults, before there
            // is a result to check.
            if constexpr (std::is_same_v<Kernel, ModuloKernel>)
                return false;
            else
                return Emit(binaryKernelFor<Kernel>(left, right), left, right, scalar,
                            propagationOfKernel<Kernel>(op));
        },
        [] { return false; });
}

template <class Kernel>
constexpr BlockKernel functionKernel = functionOfVector<Kernel>;

bool Preparation::ApplyFunction(Op op, bool negate)
{
    const Source argument = Pop();
    if (argument.kind == Source::Kind::Scalar) {
        const double v = ApplyScalarFunction(op, argument.scalar);
        return PushScalar(negate ? -v : v);
    }
    return withFunctionKernel(
        op,
        [&](auto tag) {
            return Emit(functionKernel<typename decltype(tag)::type>, argument, {}, negate ? -1.0 : 1.0,
                        propagationOf(op));
        },
        [] { return false; });
}

// The result's slot is taken before the operands' slots are given back, so
// a kernel never writes a block it reads.
bool Preparation::Emit(BlockKernel kernel, const Source& left, const Source& right, double scalar,
                       Propagation propagation)
{
    Instruction instruction;
    instruction.kernel = kernel;
    instruction.left = left;
    instruction.right = right;
    instruction.scalar = scalar;
    instruction.out = AcquireSlot();
    CheckWhereAbsorbed(left, propagation.left, instruction);
    CheckWhereAbsorbed(right, propagation.right, instruction);
    ReleaseSlot(left);
    ReleaseSlot(right);
    m_State.program.push_back(instruction);
    return Push({Source::Kind::Block, 0.0, m_State.program.size() - 1});
}

void Preparation::CheckWhereAbsorbed(const Source& source, bool propagated, Instruction& reader)
{
    if (propagated)
        return;
    if (source.kind == Source::Kind::Block)
        m_State.program[source.instruction].checkOut = true;
    else if (source.kind == Source::Kind::XValues)
        reader.checkX = true;
}

std::size_t Preparation::AcquireSlot()
{
    if (m_State.freeSlots.empty())
        return m_State.slotCount++;
    const std::size_t slot = m_State.freeSlots.back();
    m_State.freeSlots.pop_back();
    return slot;
}

void Preparation::ReleaseSlot(const Source& source)
{
    if (source.kind == Source::Kind::Block)
        m_State.freeSlots.push_back(m_State.program[source.instruction].out);
}

// The result is checked, and so is every operand left pending below it: the
// checked runner checked each when it was computed.
void Preparation::Finish()
{
    for (const Source& pending : m_State.stack) {
        if (pending.kind == Source::Kind::Block)
            m_State.program[pending.instruction].checkOut = true;
        else if (pending.kind == Source::Kind::XValues)
            m_State.checkXAtEnd = true;
    }
    m_State.result = m_State.stack.empty() ? Source{} : m_State.stack.back();
    // The last instruction writes the result, if the result is a vector at
    // all: anything pushed after it would be on top instead.
    if (m_State.result.kind == Source::Kind::Block && m_State.result.instruction + 1 == m_State.program.size())
        m_State.program.back().out = kResultSlot;
}

// ---------------------------------------------------------------------------
// Running the prepared program

class BlockRun {
public:
    BlockRun(State& state, std::span<const double> x) noexcept : m_State(state), m_XValues(x) {}

    // False as soon as a checked block holds a non-finite sample.
    bool Run()
    {
        // Slots only grow, so that a formula after a larger one clears no
        // memory.
        if (m_State.slots.size() < m_State.slotCount * kBlockSize)
            m_State.slots.resize(m_State.slotCount * kBlockSize);
        m_State.resultSamples.resize(m_XValues.size());
        for (std::size_t begin = 0; begin < m_XValues.size(); begin += kBlockSize)
            if (!RunBlock(begin, std::min(kBlockSize, m_XValues.size() - begin)))
                return false;
        return true;
    }

private:
    bool RunBlock(std::size_t begin, std::size_t count);

    const double* samplesOf(const Source& source, const double* x) const noexcept
    {
        switch (source.kind) {
        case Source::Kind::XValues: return x;
        case Source::Kind::Block: return slotData(m_State.program[source.instruction].out);
        case Source::Kind::Scalar: break;
        }
        return nullptr;
    }
    double* slotData(std::size_t slot) const noexcept
    {
        return slot == kResultSlot ? m_Result : m_State.slots.data() + slot * kBlockSize;
    }

    State& m_State;
    std::span<const double> m_XValues;
    double* m_Result = nullptr; // the result's samples of the current block
};

bool BlockRun::RunBlock(std::size_t begin, std::size_t count)
{
    const double* x = m_XValues.data() + begin;
    m_Result = m_State.resultSamples.data() + begin;
    for (const Instruction& instruction : m_State.program) {
        double* out = slotData(instruction.out);
        instruction.kernel(out, samplesOf(instruction.left, x), samplesOf(instruction.right, x), instruction.scalar,
                           count);
        if (instruction.checkX && !allFinite(x, count))
            return false;
        if (instruction.checkOut && !allFinite(out, count))
            return false;
    }
    const Source& result = m_State.result;
    if (m_State.checkXAtEnd || result.kind == Source::Kind::XValues)
        if (!allFinite(x, count))
            return false;
    if (result.kind == Source::Kind::Scalar)
        std::fill_n(m_Result, count, result.scalar);
    else if (result.kind == Source::Kind::XValues)
        std::copy_n(x, count, m_Result);
    else if (const double* samples = samplesOf(result, x); samples != m_Result)
        std::copy_n(samples, count, m_Result);
    return true;
}

bool Prepare(const std::vector<Step>& program, State& state)
{
    try {
        return Preparation(state).Prepare(program);
    } catch (const runtime::RuntimeError&) {
        // A constant step faults whatever the samples are; the checked
        // runner raises that fault, or an earlier one, where the program
        // reaches it.
        return false;
    }
}

} // namespace

bool RunInBlocks(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                 BlockWorkspace& workspace)
{
    State& state = workspace.state();
    if (!Prepare(program, state) || !BlockRun(state, x).Run())
        return false;
    // The result's storage becomes y; y's old storage serves next time.
    y.swap(state.resultSamples);
    return true;
}

} // namespace chart
