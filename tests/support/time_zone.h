#pragma once
// Runs a test under a given time zone (TZ) and locale (LC_ALL) and restores
// both afterwards. Device times must come out the same under every zone; the
// zone with a daylight-saving gap (Europe/Berlin: 2024-03-31 02:00 to 03:00
// does not exist) shows whether anything passes them through local-time
// arithmetic.
#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace bvtest {

class ZoneAndLocale
{
public:
    explicit ZoneAndLocale(const char* zone, const char* locale = nullptr)
    {
        const char* tz = std::getenv("TZ");
        m_hadZone = tz != nullptr;
        if (tz)
            m_zone = tz;
        setenv("TZ", zone, 1);
        tzset();
        m_locale = std::setlocale(LC_ALL, nullptr);
        if (locale)
            m_localeOk = std::setlocale(LC_ALL, locale) != nullptr;
    }
    ~ZoneAndLocale()
    {
        if (m_hadZone)
            setenv("TZ", m_zone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        std::setlocale(LC_ALL, m_locale.c_str());
    }
    // False when the requested locale is not installed.
    bool LocaleOk() const { return m_localeOk; }

private:
    bool m_hadZone = false;
    bool m_localeOk = true;
    std::string m_zone, m_locale;
};

// 2024-03-31 02:30:00 (inside the German spring gap) in device seconds.
constexpr unsigned long kGapSeconds = 1711852200ul;

} // namespace bvtest
