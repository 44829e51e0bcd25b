/*
 * Turns a waveform failure into Russian text for the user; only the no-off-time reason gets a
 * message.
 */
#include "curves/curve_messages.h"

namespace quenmar::curves {

std::string Message(const common::Failure<WaveformReason>& failure) {
  switch (failure.reason) {
    case WaveformReason::NoOffTime:
      return "При этом напряжении питания коэффициент заполнения получается равным 1 или больше:\n"
             "для вторичных обмоток не остается времени обратного хода.\n"
             "Проверьте напряжения питания (мин., ном., макс.).";
  }
  // Any reason the switch does not handle yields an empty string.
  return {};
}

}  // namespace quenmar::curves
