/*
 * Decides whether a name can stand in a topic, supplies the host name, and turns a name into an
 * id. NameProblem stops at the first fault it finds, and an empty result means the name is usable.
 * IdOf does no checking and escapes whatever it is given.
 */
#include "card_name.h"

#include <unistd.h>

#include <cstdio>
#include <limits.h>

#include <mosquitto.h>

#include "printable_text.h"

namespace mqtt {

std::string NameProblem(const std::string& name)
{
    const std::string said = "NAME '" + win32::PrintableText(name) + "'";
    if (name.empty())
        return "NAME is empty - give --name NAME";
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '+' || c == '#' || c == '/')
            return said + " holds '" + std::string(1, c) + "', which MQTT topics reserve - give --name without + # /";
        if (byte < 0x20 || byte == 0x7F)
            return said + " holds a control character - give --name with letters, digits, - or _";
    }
    if (mosquitto_validate_utf8(name.c_str(), static_cast<int>(name.size())) != MOSQ_ERR_SUCCESS)
        return said + " is not valid UTF-8 - give --name with letters, digits, - or _";
    return {};
}

std::string HostName()
{
    // Zeroed and one byte longer than gethostname is told, so a name cut short still ends in a
    // null.
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

std::string IdOf(const std::string& name)
{
    std::string id;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // The underscore is not plain, since it starts an escape: "a b" gives a_20b, while "a_20b"
        // gives a_5f20b.
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        if (plain) {
            id += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02x", byte);
            id += escaped;
        }
    }
    return id;
}

}  // namespace mqtt
