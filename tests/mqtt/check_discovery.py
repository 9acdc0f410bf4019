#!/usr/bin/env python3
"""Checks Home Assistant discovery configs against Home Assistant's documented
MQTT switch and sensor options: only known keys, the required ones there, the
topics those of the card, one device for all.
usage: check_discovery.py NAME < lines of "TOPIC PAYLOAD" (mosquitto_sub -v)
Prints the unique ids, one line, sorted; exit status 1 with the faults."""
import json
import re
import sys

# The documented configuration variables of each entity kind.
COMMON = {"availability", "availability_mode", "availability_template", "availability_topic", "device",
          "default_entity_id", "enabled_by_default", "encoding", "entity_category", "entity_picture", "icon",
          "json_attributes_template", "json_attributes_topic", "name", "object_id", "payload_available",
          "payload_not_available", "platform", "qos", "unique_id", "value_template"}
SWITCH = COMMON | {"command_template", "command_topic", "device_class", "optimistic", "payload_off", "payload_on",
                   "retain", "state_off", "state_on", "state_topic"}
SENSOR = COMMON | {"device_class", "expire_after", "force_update", "last_reset_value_template", "options",
                   "suggested_display_precision", "state_class", "state_topic", "unit_of_measurement"}
REQUIRED = {"switch": {"command_topic", "state_topic", "unique_id", "availability_topic", "device", "name"},
            "sensor": {"state_topic", "unique_id", "availability_topic", "device", "name"}}
DEVICE = {"configuration_url", "connections", "hw_version", "identifiers", "manufacturer", "model", "model_id",
          "name", "serial_number", "suggested_area", "sw_version", "via_device"}
ID = re.compile(r"^[a-zA-Z0-9_-]+$")

name = sys.argv[1]
base = "relaycard/" + name
faults = []
configs = {}
for line in sys.stdin:
    topic, _, payload = line.rstrip("\n").partition(" ")
    try:
        configs[topic] = json.loads(payload)
    except ValueError as error:
        faults.append(f"{topic}: not JSON ({error})")

by_kind = {"switch": [], "sensor": []}
for topic, config in configs.items():
    parts = topic.split("/")
    if len(parts) not in (4, 5) or parts[0] != "homeassistant" or parts[-1] != "config":
        faults.append(f"{topic}: not <prefix>/<component>/[<node_id>/]<object_id>/config")
        continue
    kind = parts[1]
    if kind not in by_kind:
        faults.append(f"{topic}: a {kind}, not a switch or a sensor")
        continue
    for part in parts[2:-1]:
        if not ID.match(part):
            faults.append(f"{topic}: '{part}' is no node or object id")
    known = SWITCH if kind == "switch" else SENSOR
    for key in sorted(set(config) - known):
        faults.append(f"{topic}: '{key}' is no {kind} option")
    for key in sorted(REQUIRED[kind] - set(config)):
        faults.append(f"{topic}: '{key}' is missing")
    if config.get("availability_topic") != base + "/availability":
        faults.append(f"{topic}: availability_topic is {config.get('availability_topic')}")
    device = config.get("device", {})
    for key in sorted(set(device) - DEVICE):
        faults.append(f"{topic}: '{key}' is no device option")
    if not device.get("identifiers"):
        faults.append(f"{topic}: the device has no identifiers")
    by_kind[kind].append(config)

switches = sorted(by_kind["switch"], key=lambda config: config.get("command_topic", ""))
if len(switches) != 3 or len(by_kind["sensor"]) != 1:
    faults.append(f"{len(switches)} switches and {len(by_kind['sensor'])} sensors, not 3 and 1")
for relay, config in enumerate(switches, start=1):
    if config.get("command_topic") != f"{base}/relay/{relay}/set":
        faults.append(f"switch {relay}: command_topic is {config.get('command_topic')}")
    if config.get("state_topic") != f"{base}/relay/{relay}/state":
        faults.append(f"switch {relay}: state_topic is {config.get('state_topic')}")
    # What the service takes and says must be what Home Assistant sends and expects.
    if config.get("payload_on", "ON") != "ON" or config.get("payload_off", "OFF") != "OFF":
        faults.append(f"switch {relay}: payloads are not ON and OFF")
    if config.get("state_on", config.get("payload_on", "ON")) != "ON":
        faults.append(f"switch {relay}: state_on is not ON")
    if config.get("retain", False):
        faults.append(f"switch {relay}: commands would be retained")
for config in by_kind["sensor"]:
    if config.get("state_topic") != f"{base}/outputs/state":
        faults.append(f"sensor: state_topic is {config.get('state_topic')}")

every = switches + by_kind["sensor"]
ids = [config.get("unique_id") for config in every]
if len(set(ids)) != len(ids):
    faults.append(f"unique ids repeat: {ids}")
if len({json.dumps(config.get("device"), sort_keys=True) for config in every}) != 1:
    faults.append("the entities are not in one device")

for fault in faults:
    print(fault, file=sys.stderr)
print(" ".join(sorted(str(i) for i in ids)))
sys.exit(1 if faults else 0)
