#pragma once
// What a vehicle is, for whoever treats kinds differently (the camera, the speed meter).

#include "engine/core/EnumNames.h"

namespace ember {

enum class VehicleType { Taxi = 0, Bus = 1, Ambulance = 2, GarbageTruck = 3, Police = 4, Hover = 5, None = 6 };
constexpr EnumNames<VehicleType, 7> enumNames(VehicleType) {
    using T = VehicleType;
    return {{{{T::Taxi, "Taxi"},
              {T::Bus, "Bus"},
              {T::Ambulance, "Ambulance"},
              {T::GarbageTruck, "GarbageTruck"},
              {T::Police, "Police"},
              {T::Hover, "Hover"},
              {T::None, "None"}}}};
}

}  // namespace ember
