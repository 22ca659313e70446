#pragma once
// The stand-in installer's resource: the control file it installs.
namespace standin {
inline constexpr int kCarriedControlResource = 1;
}
