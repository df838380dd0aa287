// CBVComIsdn: the device is reached by an ISDN call. Reads and writes run the
// framed link over a transparent B channel (every byte bit-reversed on the
// line); the simple commands dial a command code and hang up.
#include "com/bvcom.h"

#include "app/settings.h"

CBVComIsdn::CBVComIsdn()
    : m_trunkPrefix(bv::settings::Read(bv::settings::Amtprefix)),
      m_ownNumber(bv::settings::Read(bv::settings::Absendnummer)),
      m_remoteChange(bv::settings::Read(bv::settings::Fernaendern))
{
    m_controller = static_cast<unsigned long>(bv::settings::Read(bv::settings::Controller));
}

CBVComIsdn::~CBVComIsdn() = default;

void CBVComIsdn::Configure() { Ui().ConfigureIsdn(*this); }
