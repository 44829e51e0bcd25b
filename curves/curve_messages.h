// Russian texts of the curves' failures, for the window and the CLI.
#pragma once

#include <string>

#include "common/failure.h"
#include "curves/waveforms.h"

namespace quenmar {

std::string Message(const Failure<WaveformReason>& failure);

}  // namespace quenmar
