#pragma once
/// @file
/// The VSWR a measured band shows through a matching network: the matched
/// bandwidth of the network designed for one of its frequencies.

#include <span>

#include "rf/matching_network.h"

namespace rf {

/// vswr[i] at the network's input for the load loads[i] measured at
/// frequencies[i] (Hz, > 0); +infinity where the network reflects everything
/// (a reactive, open or active load). The three spans have one length, else
/// the invalid-argument error.
void matchedVswr(const Network& network, std::span<const double> frequencies, std::span<const Complex> loads,
                 std::span<double> vswr);

/// reflections[i] at the network's input for the load whose reflection on
/// the network's Z0 is loadReflections[i], measured at frequencies[i]: what
/// inputReflectionOfReflection gives point by point. The three spans have
/// one length, else the invalid-argument error.
void matchedReflection(const Network& network, std::span<const double> frequencies,
                       std::span<const Complex> loadReflections, std::span<Complex> reflections);

}  // namespace rf
