// The serial port list and the registry's device map made from it.

#include "platform/devices/SerialPorts.h"

#include "platform/devices/ConfigDir.h"
#include "platform/devices/MSComm.h"
#include "platform/devices/Registry.h"
#include "platform/rtl/StringList.h"
#include "tests/platform/devices/DevicesTestSupport.h"

#include <gtest/gtest.h>

#include <QSerialPortInfo>

#include <set>

namespace {

// The key below HKEY_LOCAL_MACHINE where Windows lists its serial ports: the value's name is the
// device, its data the port to open.
const char* const DeviceMapKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

// Asks Qt directly, to have a list to compare with. The ports depend on the machine and there may
// be none, so the tests compute their expectations from this.
std::vector<String> EnumeratedBySystem()
{
    std::vector<String> paths;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        paths.push_back(info.systemLocation().toStdString());
    return paths;
}

} // namespace

TEST(SerialPortsTest, WithoutTheVariableTheSystemPortsAreListed)
{
    TEnvGuard unset("STATION_SERIAL_PORTS", nullptr);
    const std::vector<TSerialPortEntry> entries = GetSerialPortEntries();
    const std::vector<String> system = EnumeratedBySystem();
    // Equal sizes, together with every path being found in the system's list, show that nothing
    // was added. The order is left open.
    ASSERT_EQ(entries.size(), system.size());
    std::set<String> names;
    for (const TSerialPortEntry& entry : entries) {
        EXPECT_NE(std::find(system.begin(), system.end(), entry.Path), system.end()) << entry.Path;
        // rfind with position 0 can match only at the start, so this checks the prefix.
        EXPECT_EQ(entry.ValueName.rfind("\\Device\\", 0), 0u) << entry.ValueName;
        // insert reports false for a name already in the set. Value names must differ because they
        // become the value names of one registry key.
        EXPECT_TRUE(names.insert(entry.ValueName).second) << entry.ValueName;
    }
}

TEST(SerialPortsTest, NamedPortsComeFirstInTheirOrderWithUniqueNames)
{
    TTempDir dir;
    // Two paths with the same last part, to force a clash of names.
    const String first = dir.File("sim"), elsewhere = dir.File("sub/sim");
    const std::vector<String> system = EnumeratedBySystem();
    // A system port named again is listed once, where it was named.
    String variable = first + "::/dev/pts/7:" + elsewhere;
    if (!system.empty())
        variable += ":" + system.front();
    TEnvGuard set("STATION_SERIAL_PORTS", variable.c_str());

    const std::vector<TSerialPortEntry> entries = GetSerialPortEntries();
    // Below /dev/ only that prefix is cut, so /dev/pts/7 keeps "pts/7"; other paths shrink to
    // their last part. The second sim gets #2 to stay unique.
    std::vector<TSerialPortEntry> expected = {{"\\Device\\sim", first},
                                              {"\\Device\\pts/7", "/dev/pts/7"},
                                              {"\\Device\\sim#2", elsewhere}};
    if (!system.empty())
        expected.push_back({"\\Device\\" + system.front().substr(5), system.front()});
    // Stops the test if the list is too short, since the loop below indexes it by the expected
    // entries.
    ASSERT_GE(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(entries[i].ValueName, expected[i].ValueName) << i;
        EXPECT_EQ(entries[i].Path, expected[i].Path) << i;
    }
    // Three named ports plus the system's; the system port that was named again adds nothing.
    EXPECT_EQ(entries.size(), 3 + system.size());
}

TEST(SerialPortsTest, OnlyTheNamedPortsWhenTheSystemsAreLeftOut)
{
    const std::vector<String> system = EnumeratedBySystem();
    // A real system port where there is one, so the third case shows that naming it lists it once
    // while the rest stay out.
    const String named = system.empty() ? String("/dev/pts/9") : system.front();
    struct Case {
        const char* Only;  // STATION_SERIAL_PORTS_ONLY, nullptr: unset
        const char* Ports; // STATION_SERIAL_PORTS, nullptr: unset
        std::size_t Count;
    };
    // "1" and "yes" both leave the system's ports out, "0" and the empty string do not. With the
    // switch on and no ports named, the list is empty.
    const Case cases[] = {
        {"1", "/srv/sim-a:/srv/sim-b", 2},
        {"yes", nullptr, 0},
        {"1", named.c_str(), 1},
        {"0", "/srv/sim-a", 1 + system.size()},
        {"", nullptr, system.size()},
    };
    for (const Case& c : cases) {
        TEnvGuard only("STATION_SERIAL_PORTS_ONLY", c.Only);
        TEnvGuard ports("STATION_SERIAL_PORTS", c.Ports);
        const std::vector<String> paths = GetSerialPortPaths();
        EXPECT_EQ(paths.size(), c.Count) << c.Only << " " << (c.Ports ? c.Ports : "(unset)");
        if (c.Ports && !paths.empty()) {
            // The first path is the text before the first colon. Without a colon find gives npos,
            // and substr then takes the whole string.
            EXPECT_EQ(paths.front(), String(c.Ports).substr(0, String(c.Ports).find(':')));
        }
    }

    // The device map the registry shows follows the same list.
    TTempDir dir;
    SetStationConfigDir(dir.Path());
    {
        TEnvGuard only("STATION_SERIAL_PORTS_ONLY", "1");
        TEnvGuard ports("STATION_SERIAL_PORTS", nullptr);
        TRegistry reg;
        reg.SetRootKey(HKEY_LOCAL_MACHINE);
        // The outcome is not checked: the point is that no value names turn up, whether or not the
        // key opens.
        reg.OpenKey(DeviceMapKey, true);
        TStringList names;
        reg.GetValueNames(&names);
        EXPECT_EQ(names.GetCount(), 0);
    }
    SetStationConfigDir("");
}

TEST(SerialPortsTest, DeviceMapInTheRegistryIsTheListAndReadOnly)
{
    TTempDir dir;
    SetStationConfigDir(dir.Path());
    TEnvGuard set("STATION_SERIAL_PORTS", "/dev/pts/5:/srv/ports/station-sim");

    // As the device link reads it: full access, create flag, outcome ignored.
    TRegistry reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // Opening succeeds with the create flag set, although the key's content comes from the port
    // list and cannot be changed.
    EXPECT_TRUE(reg.OpenKey(DeviceMapKey, true));
    TStringList names;
    reg.GetValueNames(&names);
    ASSERT_GE(names.GetCount(), 2);
    EXPECT_EQ(names.Get(0), "\\Device\\pts/5");
    EXPECT_EQ(reg.ReadString(names.Get(0)), "/dev/pts/5");
    EXPECT_EQ(reg.ReadString(names.Get(1)), "/srv/ports/station-sim");

    // A write raises, while the deletions and the creation of a neighbouring key below just return
    // false.
    EXPECT_THROW(reg.WriteString("\\Device\\extra", "/dev/x"), ERegistryException);
    EXPECT_FALSE(reg.DeleteValue(names.Get(0)));
    // Back to the root, so that the full paths below are not looked up inside the device map.
    reg.CloseKey();
    EXPECT_FALSE(reg.DeleteKey(DeviceMapKey));
    EXPECT_FALSE(reg.OpenKey("HARDWARE\\Other", true));
    // The key in between exists as well, and the lower-case spelling finds it.
    EXPECT_TRUE(reg.KeyExists("hardware\\devicemap"));
    TStringList keys;
    reg.GetKeyNames(&keys);
    EXPECT_EQ(keys.Get(0), "HARDWARE");
    SetStationConfigDir("");
}

TEST(SerialPortsTest, ListedPseudoTerminalOpensLikeAnyPort)
{
    // Declared first so that it is destroyed last: the simulator's end of the terminal outlives
    // comm, which has the port open.
    std::unique_ptr<TDeviceSimulator> sim;
    try {
        sim = std::make_unique<TDeviceSimulator>(TSimulatorConfig{});
    } catch (const std::system_error& e) {
        // A machine that cannot provide a pseudo-terminal skips the test and does not fail it.
        GTEST_SKIP() << "no pseudo-terminal: " << e.what();
    }
    TEnvGuard set("STATION_SERIAL_PORTS", sim->GetPortPath().c_str());
    const std::vector<String> paths = GetSerialPortPaths();
    ASSERT_FALSE(paths.empty());
    // Named ports come before the system's, so the simulator's path is first whatever hardware is
    // present.
    EXPECT_EQ(paths.front(), sim->GetPortPath());

    EnsureEventLoop();
    TMSComm comm(nullptr);
    // Uses the path exactly as the list gave it, with no translation between listing a port and
    // opening it.
    comm.SetCommPortName(paths.front());
    comm.SetPortOpen(true);
    EXPECT_TRUE(comm.GetPortOpen());
}
