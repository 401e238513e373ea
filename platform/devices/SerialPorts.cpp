/*
 * Merges the ports named in the environment with those the system enumerates into one ordered
 * list, keeping no state between calls. The named ports go in first and mark their resolved paths
 * as seen, so an enumerated port that leads to the same device is dropped. Each path left then
 * gets a device map name, and GetSerialPortPaths reduces the finished entries to their paths.
 */
#include "platform/devices/SerialPorts.h"

#include "platform/devices/ConfigDir.h"

#include <QCollator>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace {

std::vector<String> PortsFromEnvironment()
{
    std::vector<String> paths;
    const char* variable = std::getenv("STATION_SERIAL_PORTS");
    if (!variable)
        return paths;
    const String text = variable;
    std::size_t start = 0;
    while (start <= text.size()) {
        // A last part without a colon ends at the text's size. For "/dev/pts/3:" the colon is at
        // 10, so start becomes 11, an empty part is skipped, and start 12 ends the loop.
        const std::size_t colon = std::min(text.find(':', start), text.size());
        if (colon > start)
            paths.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    return paths;
}

bool SystemPortsLeftOut()
{
    const char* variable = std::getenv("STATION_SERIAL_PORTS_ONLY");
    return variable && *variable && String(variable) != "0";
}

std::vector<String> EnumeratedPorts()
{
    if (SystemPortsLeftOut())
        return {};
    QStringList locations;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        locations.append(info.systemLocation());
    QCollator collator;
    // Numeric mode puts ttyUSB2 before ttyUSB10, which a plain text comparison would not.
    collator.setNumericMode(true);
    std::sort(locations.begin(), locations.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    std::vector<String> paths;
    for (const QString& location : locations)
        paths.push_back(location.toStdString());
    return paths;
}

// One port path however it is written: symbolic links resolved where they
// lead somewhere.
String CanonicalPath(const String& path)
{
    const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical.toStdString();
}

String DeviceName(const String& path)
{
    const String devices = "/dev/";
    if (path.compare(0, devices.size(), devices) == 0 && path.size() > devices.size())
        return path.substr(devices.size());
    const std::size_t slash = path.find_last_of('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

} // namespace

std::vector<TSerialPortEntry> GetSerialPortEntries()
{
    std::vector<String> paths = PortsFromEnvironment();
    // Filled before the system's ports are looked at; it only filters those, so a path named twice
    // in the environment stays listed twice.
    std::set<String> seen;
    for (const String& path : paths)
        seen.insert(CanonicalPath(path));
    for (const String& path : EnumeratedPorts())
        if (seen.insert(CanonicalPath(path)).second)
            paths.push_back(path);

    std::vector<TSerialPortEntry> entries;
    std::set<String> names; // case-folded, as the registry compares them
    for (const String& path : paths) {
        const String base = "\\Device\\" + DeviceName(path);
        String name = base;
        // /tmp/a/port and /tmp/b/port become \Device\port and \Device\port#2. A suffixed name is
        // entered in the set too, so a later port cannot take it again.
        for (int copy = 2; !names.insert(FoldNameCase(name)).second; ++copy)
            name = base + "#" + std::to_string(copy);
        entries.push_back({name, path});
    }
    return entries;
}

std::vector<String> GetSerialPortPaths()
{
    std::vector<String> paths;
    for (const TSerialPortEntry& entry : GetSerialPortEntries())
        paths.push_back(entry.Path);
    return paths;
}
