// Russian texts of the curves' failures, for the window and the CLI.
#pragma once

#include <string>

#include "common/failure.h"
#include "curves/waveforms.h"

namespace quenmar::curves {

std::string Message(const common::Failure<WaveformReason>& failure);

}  // namespace quenmar::curves
