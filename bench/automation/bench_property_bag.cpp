// Property bags of many distinct keys, as a hand-edited or generated host
// file may hold: parsing the text form, and building the bag key by key.
// Both must stay linear in the number of keys; the counter is keys per
// second, so equal figures at 10^4 and 10^5 keys mean linear time.
//   FromText/N     parse a text of N lines "keyI = r8:I.5"
//   Set/N          N set() calls of new keys, then one toText()

#include <benchmark/benchmark.h>

#include <string>

#include "automation/property_bag.h"

namespace {

std::string keyName(int i)
{
    return "GridKey" + std::to_string(i);
}

std::string bagText(int keys)
{
    std::string text;
    for (int i = 0; i < keys; ++i)
        text += keyName(i) + " = r8:" + std::to_string(i) + ".5\n";
    return text;
}

void FromText(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    const std::string text = bagText(keys);
    for (auto _ : state) {
        automation::PropertyBag bag = automation::PropertyBag::fromText(text);
        benchmark::DoNotOptimize(bag);
    }
    state.counters["keys/s"] = benchmark::Counter(static_cast<double>(keys) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

void Set(benchmark::State& state)
{
    const int keys = static_cast<int>(state.range(0));
    for (auto _ : state) {
        automation::PropertyBag bag;
        for (int i = 0; i < keys; ++i)
            bag.set(keyName(i), static_cast<double>(i) + 0.5);
        benchmark::DoNotOptimize(bag.toText());
    }
    state.counters["keys/s"] = benchmark::Counter(static_cast<double>(keys) * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

BENCHMARK(FromText)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);
BENCHMARK(Set)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
