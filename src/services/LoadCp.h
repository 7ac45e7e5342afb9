#pragma once
// A promotion button: shows the picture of its entry of the cross-promotion manager once it
// is known (fetching it, and the link, itself when the manager has not got them yet) and
// opens the entry's link when tapped. Until the picture is there the image is off and the
// button cannot be tapped.

#include <string>

#include "engine/core/Behaviour.h"

namespace ember {

class RawImage;
struct Links;

class LoadCp : public Behaviour {
    EMBER_COMPONENT(LoadCp, Behaviour)

  public:
    int CpID = 0;
    Ref<RawImage> YourRawImage;  // its object carries the button; its first child shows with it
    std::string link;

    void start() override;
    void OpenLink();

  private:
    Routine GetTextureOnline();
    Routine GetTextOnline();
    // The entry, or null (logged once) without a manager or with CpID outside its list.
    Links* entry();
    void showPicture(const Links& e);
    bool complained_ = false;
};

}  // namespace ember
