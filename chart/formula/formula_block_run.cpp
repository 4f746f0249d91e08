#include "chart/formula/formula_block_run.h"

#include "chart/formula/formula_kernels.h"
#include "chart/formula/formula_step_dispatch.h"
#include "runtime/error.h"

#include <algorithm>
#include <array>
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
// Block kernels: one step, and the arithmetic step that consumes its result
// right after it (its tail), over the samples of one block. Fusing the two
// keeps the step's value in a register instead of a pass over memory, which
// is most of the cost of short steps such as x*x or a+1. out never shares
// storage with an operand, so the loops vectorise; the arithmetic is the
// kernels' apply() in the order of the steps, so every sample is the checked
// runner's value. A checked kernel also tells whether every sample it wrote
// is finite, in the same pass. Each kernel starts on a cache line of its
// own: its loop is so short that where the linker happened to put it swung
// whole formulas by a tenth.

// What a kernel reads: its operands, either of which may be a scalar, the
// other operand of its tail, always samples (a constant is spread over a
// block once), and the constant of its last step. A tail whose other
// operand is a product computed in the same loop (a term of a polynomial)
// reads that product's factors instead of its block: innerLeft and
// innerRight its vector factors, innerScalar its constant factor, and
// innerTail the vector it is then multiplied by.
struct KernelOperands {
    const double* left;
    const double* right;
    double scalar;
    const double* tail;
    double lastConstant;
    const double* innerLeft;
    const double* innerRight;
    double innerScalar;
    const double* innerTail;
};

using BlockKernel = bool (*)(double* __restrict out, const KernelOperands& in, std::size_t count);

// The heads: the step itself, one sample at a time.
template <class Kernel>
struct VectorWithVector {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return Kernel::apply(in.left[i], in.right[i]); }
};

template <class Kernel>
struct VectorWithScalar {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return Kernel::apply(in.left[i], in.scalar); }
};

template <class Kernel>
struct ScalarWithVector {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return Kernel::apply(in.scalar, in.right[i]); }
};

// scalar is the sign of the step: -1 for a negated function.
template <class Kernel>
struct FunctionOfVector {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return in.scalar * Kernel::apply(in.left[i]); }
};

struct NegatedVector {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return -in.left[i]; }
};

// The other operand of a tail: a block, or a product computed in place,
// as the instruction it was fused from computed it. A product is
// commutative bit for bit, so a scalar factor on either side and a square
// (a vector times itself) are the same two forms.
struct OtherFromSamples {
    static double at(const KernelOperands& in, std::size_t i) noexcept { return in.tail[i]; }
};

struct InnerProduct {
    static double at(const KernelOperands& in, std::size_t i) noexcept
    {
        return MultiplyKernel::apply(in.innerLeft[i], in.innerRight[i]);
    }
};

struct InnerScaled {
    static double at(const KernelOperands& in, std::size_t i) noexcept
    {
        return MultiplyKernel::apply(in.innerScalar, in.innerRight[i]);
    }
};

template <class Multiplication, bool TimesTail>
struct OtherFromProduct {
    static double at(const KernelOperands& in, std::size_t i) noexcept
    {
        const double product = Multiplication::at(in, i);
        if constexpr (TimesTail)
            return MultiplyKernel::apply(product, in.innerTail[i]);
        else
            return product;
    }
};

// The tails: the step's value as the left or the right operand of the next.
struct NoTail {
    static double after(double value, const KernelOperands&, std::size_t) noexcept { return value; }
};

template <class Kernel, class Other = OtherFromSamples>
struct TailOnLeft {
    static double after(double value, const KernelOperands& in, std::size_t i) noexcept
    {
        return Kernel::apply(value, Other::at(in, i));
    }
};

template <class Kernel, class Other = OtherFromSamples>
struct TailOnRight {
    static double after(double value, const KernelOperands& in, std::size_t i) noexcept
    {
        return Kernel::apply(Other::at(in, i), value);
    }
};

// The exponent field of a double is all ones exactly for an infinity or a
// NaN; adding one unit of it to the field carries into the sign bit only
// then. An integer or over the block vectorises where a floating reduction
// would not.
constexpr std::uint64_t kExponentField = 0x7FF0000000000000ULL;
constexpr std::uint64_t kExponentUnit = 0x0010000000000000ULL;
constexpr std::uint64_t kCarryBit = 0x8000000000000000ULL;

// The last step: adding or multiplying by a constant, the commonest closing
// steps of a formula. A subtraction of a constant is the addition of its
// negation, bit for bit, and both operations are commutative, so these two
// cover a constant on either side.
struct NoLastStep {
    static double after(double value, double) noexcept { return value; }
};

struct AddConstant {
    static double after(double value, double constant) noexcept { return AddKernel::apply(value, constant); }
};

struct MultiplyByConstant {
    static double after(double value, double constant) noexcept { return MultiplyKernel::apply(value, constant); }
};

template <class Head, class Tail, class Last, bool Check>
[[gnu::aligned(64)]] bool blockKernel(double* __restrict out, const KernelOperands& in, std::size_t count)
{
    const KernelOperands operands = in;
    std::uint64_t carries = 0;
    // Unrolled, the loop's own counting stops costing as much as the
    // arithmetic of a short step.
#pragma GCC unroll 2
    for (std::size_t i = 0; i < count; ++i) {
        const double value =
            Last::after(Tail::after(Head::at(operands, i), operands, i), operands.lastConstant);
        out[i] = value;
        if constexpr (Check)
            carries |= (std::bit_cast<std::uint64_t>(value) & kExponentField) + kExponentUnit;
    }
    return (carries & kCarryBit) == 0;
}

// A head's kernels by tail, last step and check.
// Addition and multiplication are commutative bit for bit, so their tails
// need no side.
enum class TailKind : std::uint8_t { None, Add, SubtractLeft, SubtractRight, Multiply, DivideLeft, DivideRight };
enum class LastStep : std::uint8_t { None, AddConstant, MultiplyByConstant };
constexpr std::size_t kTailKinds = 7;
constexpr std::size_t kLastSteps = 3;
constexpr std::size_t kernelIndex(TailKind tail, LastStep last, bool check) noexcept
{
    return (static_cast<std::size_t>(tail) * kLastSteps + static_cast<std::size_t>(last)) * 2 + (check ? 1 : 0);
}
using KernelFamily = std::array<BlockKernel, kTailKinds * kLastSteps * 2>;

template <class Head, class Tail, class Last>
constexpr std::array<BlockKernel, 2> checkedAndNotWith{blockKernel<Head, Tail, Last, false>,
                                                       blockKernel<Head, Tail, Last, true>};

template <class Head, class Tail>
constexpr std::array<std::array<BlockKernel, 2>, kLastSteps> checkedAndNot{
    checkedAndNotWith<Head, Tail, NoLastStep>, checkedAndNotWith<Head, Tail, AddConstant>,
    checkedAndNotWith<Head, Tail, MultiplyByConstant>};

template <class Head>
constexpr KernelFamily familyWithTails = [] {
    KernelFamily family{};
    auto put = [&family](TailKind tail, const std::array<std::array<BlockKernel, 2>, kLastSteps>& kernels) {
        for (std::size_t last = 0; last < kLastSteps; ++last)
            for (std::size_t check = 0; check < 2; ++check)
                family[kernelIndex(tail, static_cast<LastStep>(last), check == 1)] = kernels[last][check];
    };
    put(TailKind::None, checkedAndNot<Head, NoTail>);
    put(TailKind::Add, checkedAndNot<Head, TailOnLeft<AddKernel>>);
    put(TailKind::SubtractLeft, checkedAndNot<Head, TailOnLeft<SubtractKernel>>);
    put(TailKind::SubtractRight, checkedAndNot<Head, TailOnRight<SubtractKernel>>);
    put(TailKind::Multiply, checkedAndNot<Head, TailOnLeft<MultiplyKernel>>);
    put(TailKind::DivideLeft, checkedAndNot<Head, TailOnLeft<DivideKernel>>);
    put(TailKind::DivideRight, checkedAndNot<Head, TailOnRight<DivideKernel>>);
    return family;
}();

// Steps whose own cost is a call to the mathematics library gain nothing
// from a tail worth its code.
template <class Head>
constexpr KernelFamily familyWithoutTails = [] {
    KernelFamily family{};
    family[kernelIndex(TailKind::None, LastStep::None, false)] = blockKernel<Head, NoTail, NoLastStep, false>;
    family[kernelIndex(TailKind::None, LastStep::None, true)] = blockKernel<Head, NoTail, NoLastStep, true>;
    return family;
}();

// A product computed in the loop of the step that takes it (a two-level
// tree): x*x*x-2*x+1 runs as one loop, 2*x whose tail subtracts (x*x)*x
// from it and adds 1, where it would otherwise write (x*x)*x to a block and
// read it back in a second loop. Only the tails that propagate a
// non-finite operand on either side take a product, and only products of
// x and constants, which read no block a later step may write; a head
// that is a product itself has them, the terms of a polynomial. The
// product was computed before the producer, so it is the left operand of
// a subtraction: a subtraction from the producer's value never takes one.
enum class ProductKind : std::uint8_t { None, Product, ProductTimesTail, Scaled, ScaledTimesTail };
constexpr std::size_t kProductKinds = 4; // all but None
constexpr std::size_t kProductTails = 3; // Add, SubtractRight, Multiply

constexpr std::size_t productTailIndex(TailKind tail) noexcept
{
    return tail == TailKind::Add ? 0 : tail == TailKind::SubtractRight ? 1 : 2;
}

constexpr std::size_t productKernelIndex(ProductKind product, TailKind tail, LastStep last, bool check) noexcept
{
    return (((static_cast<std::size_t>(product) - 1) * kProductTails + productTailIndex(tail)) * kLastSteps
            + static_cast<std::size_t>(last))
            * 2
         + (check ? 1 : 0);
}
using ProductFamily = std::array<BlockKernel, kProductKinds * kProductTails * kLastSteps * 2>;

constexpr bool takesProduct(TailKind tail) noexcept
{
    return tail == TailKind::Add || tail == TailKind::SubtractRight || tail == TailKind::Multiply;
}

template <class Head>
constexpr ProductFamily productFamily = [] {
    ProductFamily family{};
    auto put = [&family](ProductKind product, TailKind tail,
                         const std::array<std::array<BlockKernel, 2>, kLastSteps>& kernels) {
        for (std::size_t last = 0; last < kLastSteps; ++last)
            for (std::size_t check = 0; check < 2; ++check)
                family[productKernelIndex(product, tail, static_cast<LastStep>(last), check == 1)] =
                    kernels[last][check];
    };
    auto putTails = [&put]<class Other>(ProductKind product, Other) {
        put(product, TailKind::Add, checkedAndNot<Head, TailOnLeft<AddKernel, Other>>);
        put(product, TailKind::SubtractRight, checkedAndNot<Head, TailOnRight<SubtractKernel, Other>>);
        put(product, TailKind::Multiply, checkedAndNot<Head, TailOnLeft<MultiplyKernel, Other>>);
    };
    putTails(ProductKind::Product, OtherFromProduct<InnerProduct, false>{});
    putTails(ProductKind::ProductTimesTail, OtherFromProduct<InnerProduct, true>{});
    putTails(ProductKind::Scaled, OtherFromProduct<InnerScaled, false>{});
    putTails(ProductKind::ScaledTimesTail, OtherFromProduct<InnerScaled, true>{});
    return family;
}();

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
// block that an earlier instruction writes. A constant that a tail reads is
// spread over a block of its own, written once at the preparation.
struct Source {
    enum class Kind : std::uint8_t { Scalar, XValues, Block, SpreadConstant };
    Kind kind = Kind::Scalar;
    double scalar = 0.0;
    std::size_t instruction = 0; // the producer of a Block
    std::size_t spread = 0;      // the block of a SpreadConstant
};

// The factors of a product: two vectors, or a constant and a vector.
struct Factors {
    ProductKind kind = ProductKind::None;
    Source left;
    Source right;
    double scalar = 0.0;
};

// One step with a vector result, and the step fused after it, bound to the
// blocks they read and write.
struct Instruction {
    const KernelFamily* family = nullptr;
    const ProductFamily* products = nullptr; // a head that takes a product as its tail's operand
    Source productRight;                     // the right operand of its kernels there
    bool acceptsTail = false;
    TailKind tail = TailKind::None;
    LastStep last = LastStep::None;
    double lastConstant = 0.0;
    BlockKernel kernel = nullptr; // picked from family once the checks are known
    Source left;
    Source right;
    double scalar = 0.0;
    Source tailOperand;
    Factors factors;  // the step's own, where it is a product of x and constants
    Factors inner;    // the product that is the tail's other operand
    Source innerTail; // what that product is then multiplied by
    std::size_t out = 0;   // a block slot, or kResultSlot
    bool checkOut = false; // the result is checked after each block
    bool checkX = false;   // x is checked, the step reads it where it could vanish
};

constexpr std::size_t kResultSlot = SIZE_MAX;

bool sameStep(const Step& a, const Step& b) noexcept
{
    return a.op == b.op && a.negate == b.negate
        && std::bit_cast<std::uint64_t>(a.constant) == std::bit_cast<std::uint64_t>(b.constant) && a.word == b.word;
}

} // namespace

struct BlockWorkspace::State {
    // The program the rest was prepared from, so that a curve that runs the
    // same program again skips the preparation.
    std::vector<Step> preparedFrom;
    bool prepared = false;
    bool runnable = false;

    std::vector<Instruction> program;
    std::vector<Source> stack;
    std::vector<std::size_t> freeSlots;
    std::size_t slotCount = 0;
    std::vector<double> spreadConstants; // kBlockSize samples for each
    Source result;
    bool checkXAtEnd = false;
    std::vector<double> slots;
    std::vector<double> resultSamples;
};

BlockWorkspace::BlockWorkspace() : m_State(std::make_unique<State>()) {}
BlockWorkspace::~BlockWorkspace() = default;

namespace {

using State = BlockWorkspace::State;

// Binds each step to its kernel and its blocks, fuses an arithmetic step
// into the step whose result it takes straight away, folds constant steps
// and decides which blocks are checked. Returns false where the block runner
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
        m_State.spreadConstants.clear();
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
    bool PushScalar(double value) { return Push({Source::Kind::Scalar, value, 0, 0}); }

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
    bool Emit(const KernelFamily& family, bool acceptsTail, const Source& left, const Source& right, double scalar,
              Propagation propagation);
    bool FuseAsTail(Op op, const Source& left, const Source& right);
    bool FuseProductAsOperand(TailKind tail, const Source& other);
    void CheckWhereAbsorbed(const Source& source, bool propagated, Instruction& reader);
    std::size_t AcquireSlot();
    void ReleaseSlot(const Source& source);
    void Finish();

    State& m_State;
};

bool Preparation::PushX(bool negate)
{
    if (!negate)
        return Push({Source::Kind::XValues, 0.0, 0, 0});
    return Emit(familyWithTails<NegatedVector>, true, {Source::Kind::XValues, 0.0, 0, 0}, {}, 0.0, {true, false});
}

// A product of x and constants records its factors, so that the tail that
// takes it may compute it in place (see FuseProductAsOperand); a product
// head takes such a product as its own tail's operand.
void NoteProduct(Instruction& instruction, const Source& left, const Source& right) noexcept
{
    using Kind = Source::Kind;
    // A constant factor on the right is one on the left, bit for bit.
    instruction.productRight = right;
    if (left.kind == Kind::Scalar) {
        instruction.products = &productFamily<ScalarWithVector<MultiplyKernel>>;
    } else if (right.kind == Kind::Scalar) {
        instruction.products = &productFamily<ScalarWithVector<MultiplyKernel>>;
        instruction.productRight = left;
    } else {
        instruction.products = &productFamily<VectorWithVector<MultiplyKernel>>;
    }
    if (left.kind == Kind::XValues && right.kind == Kind::XValues)
        instruction.factors = {ProductKind::Product, left, right, 0.0};
    else if (left.kind == Kind::Scalar && right.kind == Kind::XValues)
        instruction.factors = {ProductKind::Scaled, {}, right, left.scalar};
    else if (left.kind == Kind::XValues && right.kind == Kind::Scalar)
        instruction.factors = {ProductKind::Scaled, {}, left, right.scalar};
}

template <class Kernel>
const KernelFamily& binaryFamilyFor(const Source& left, const Source& right) noexcept
{
    if constexpr (std::is_same_v<Kernel, PowerKernel>) {
        if (left.kind == Source::Kind::Scalar)
            return familyWithoutTails<ScalarWithVector<Kernel>>;
        if (right.kind == Source::Kind::Scalar)
            return familyWithoutTails<VectorWithScalar<Kernel>>;
        return familyWithoutTails<VectorWithVector<Kernel>>;
    } else if constexpr (kIsExactPower<Kernel>) {
        return familyWithTails<VectorWithScalar<Kernel>>;
    } else {
        if (left.kind == Source::Kind::Scalar)
            return familyWithTails<ScalarWithVector<Kernel>>;
        if (right.kind == Source::Kind::Scalar)
            return familyWithTails<VectorWithScalar<Kernel>>;
        return familyWithTails<VectorWithVector<Kernel>>;
    }
}

TailKind tailOf(Op op, bool valueOnLeft) noexcept
{
    switch (op) {
    case Op::Add: return TailKind::Add;
    case Op::Subtract: return valueOnLeft ? TailKind::SubtractLeft : TailKind::SubtractRight;
    case Op::Multiply: return TailKind::Multiply;
    case Op::Divide: return valueOnLeft ? TailKind::DivideLeft : TailKind::DivideRight;
    default: return TailKind::None;
    }
}

// An operator whose operand is the result of the instruction just emitted
// becomes that instruction's tail, where the value it takes could not have
// vanished unchecked: the operator propagates a non-finite value of it.
bool Preparation::FuseAsTail(Op op, const Source& left, const Source& right)
{
    if (m_State.program.empty())
        return false;
    const std::size_t last = m_State.program.size() - 1;
    Instruction& producer = m_State.program.back();
    if (!producer.acceptsTail || producer.last != LastStep::None)
        return false;
    auto isLast = [last](const Source& s) { return s.kind == Source::Kind::Block && s.instruction == last; };
    const bool valueOnLeft = isLast(left);
    if (!valueOnLeft && !isLast(right))
        return false;
    Source other = valueOnLeft ? right : left;
    // Adding, subtracting or multiplying by a constant closes the chain,
    // whether or not it has a tail already.
    if (other.kind == Source::Kind::Scalar) {
        const bool add = op == Op::Add || (op == Op::Subtract && valueOnLeft);
        if (add || op == Op::Multiply) {
            producer.last = add ? LastStep::AddConstant : LastStep::MultiplyByConstant;
            producer.lastConstant = op == Op::Subtract ? -other.scalar : other.scalar;
            return Push({Source::Kind::Block, 0.0, last, 0});
        }
    }
    if (producer.tail != TailKind::None)
        return false;
    const TailKind tail = tailOf(op, valueOnLeft);
    const Propagation propagation = propagationOf(op);
    if (tail == TailKind::None || !(valueOnLeft ? propagation.left : propagation.right))
        return false;
    if (FuseProductAsOperand(tail, other))
        return Push({Source::Kind::Block, 0.0, m_State.program.size() - 1, 0});
    if (other.kind == Source::Kind::Scalar) {
        other.kind = Source::Kind::SpreadConstant;
        other.spread = m_State.spreadConstants.size() / kBlockSize;
        m_State.spreadConstants.insert(m_State.spreadConstants.end(), kBlockSize, other.scalar);
    }
    // The producer's slot was taken while the other operand was pending, so
    // the fused kernel never writes a block it reads.
    CheckWhereAbsorbed(other, valueOnLeft ? propagation.right : propagation.left, producer);
    ReleaseSlot(other);
    producer.tail = tail;
    producer.tailOperand = other;
    return Push({Source::Kind::Block, 0.0, last, 0});
}

// The other operand of the tail is the product that the instruction before
// the producer computes, and nothing else reads it: the producer computes
// it in its own loop, and the product's instruction goes.
bool Preparation::FuseProductAsOperand(TailKind tail, const Source& other)
{
    const std::size_t last = m_State.program.size() - 1;
    Instruction& producer = m_State.program.back();
    if (producer.products == nullptr || !takesProduct(tail) || other.kind != Source::Kind::Block
        || other.instruction + 1 != last)
        return false;
    const Instruction& product = m_State.program[last - 1];
    const bool timesX = product.tail == TailKind::Multiply && product.tailOperand.kind == Source::Kind::XValues;
    if (product.factors.kind == ProductKind::None || product.last != LastStep::None
        || (product.tail != TailKind::None && !timesX) || product.checkOut || product.checkX)
        return false;
    producer.inner = product.factors;
    if (timesX) {
        producer.inner.kind = product.factors.kind == ProductKind::Product ? ProductKind::ProductTimesTail
                                                                           : ProductKind::ScaledTimesTail;
        producer.innerTail = product.tailOperand;
    }
    producer.tail = tail;
    producer.right = producer.productRight;
    ReleaseSlot(other);
    m_State.program.erase(m_State.program.end() - 2);
    return true;
}

bool Preparation::ApplyOperator(Op op)
{
    const Source right = Pop();
    const Source left = Pop();
    if (left.kind == Source::Kind::Scalar && right.kind == Source::Kind::Scalar)
        return PushScalar(ApplyScalarOperator(op, left.scalar, right.scalar));
    if (FuseAsTail(op, left, right))
        return true;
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
            else {
                if (!Emit(binaryFamilyFor<Kernel>(left, right), !std::is_same_v<Kernel, PowerKernel>, left, right,
                          scalar, propagationOfKernel<Kernel>(op)))
                    return false;
                if constexpr (std::is_same_v<Kernel, MultiplyKernel> || std::is_same_v<Kernel, SquareKernel>)
                    NoteProduct(m_State.program.back(), left, std::is_same_v<Kernel, SquareKernel> ? left : right);
                return true;
            }
        },
        [] { return false; });
}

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
            return Emit(familyWithoutTails<FunctionOfVector<typename decltype(tag)::type>>, false, argument, {},
                        negate ? -1.0 : 1.0, propagationOf(op));
        },
        [] { return false; });
}

// The result's slot is taken before the operands' slots are given back, so
// a kernel never writes a block it reads.
bool Preparation::Emit(const KernelFamily& family, bool acceptsTail, const Source& left, const Source& right,
                       double scalar, Propagation propagation)
{
    Instruction instruction;
    instruction.family = &family;
    instruction.acceptsTail = acceptsTail;
    instruction.left = left;
    instruction.right = right;
    instruction.scalar = scalar;
    instruction.out = AcquireSlot();
    CheckWhereAbsorbed(left, propagation.left, instruction);
    CheckWhereAbsorbed(right, propagation.right, instruction);
    ReleaseSlot(left);
    ReleaseSlot(right);
    m_State.program.push_back(instruction);
    return Push({Source::Kind::Block, 0.0, m_State.program.size() - 1, 0});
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
// checked runner checked each when it was computed. Each instruction then
// takes the kernel of its tail and its check.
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
    for (Instruction& instruction : m_State.program)
        instruction.kernel =
            instruction.inner.kind == ProductKind::None
                ? (*instruction.family)[kernelIndex(instruction.tail, instruction.last, instruction.checkOut)]
                : (*instruction.products)[productKernelIndex(instruction.inner.kind, instruction.tail, instruction.last,
                                                             instruction.checkOut)];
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
        case Source::Kind::SpreadConstant: return m_State.spreadConstants.data() + source.spread * kBlockSize;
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
        const KernelOperands operands{samplesOf(instruction.left, x),
                                      samplesOf(instruction.right, x),
                                      instruction.scalar,
                                      samplesOf(instruction.tailOperand, x),
                                      instruction.lastConstant,
                                      samplesOf(instruction.inner.left, x),
                                      samplesOf(instruction.inner.right, x),
                                      instruction.inner.scalar,
                                      samplesOf(instruction.innerTail, x)};
        if (!instruction.kernel(slotData(instruction.out), operands, count))
            return false;
        if (instruction.checkX && !allFinite(x, count))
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

// Prepares program unless the workspace holds its preparation already.
bool PreparedFor(const std::vector<Step>& program, State& state)
{
    if (state.prepared
        && std::equal(program.begin(), program.end(), state.preparedFrom.begin(), state.preparedFrom.end(), sameStep))
        return state.runnable;
    state.prepared = false;
    state.runnable = Prepare(program, state);
    state.preparedFrom = program;
    state.prepared = true;
    return state.runnable;
}

} // namespace

bool RunInBlocks(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                 BlockWorkspace& workspace)
{
    State& state = workspace.state();
    if (!PreparedFor(program, state) || !BlockRun(state, x).Run())
        return false;
    // The result's storage becomes y; y's old storage serves next time.
    y.swap(state.resultSamples);
    return true;
}

} // namespace chart
