/*
 * Parses a value change dump word by word, so line breaks carry no meaning. Declarations map each
 * short code to a wire name, and a time stamp holds for the level changes after it until the next
 * one. CallWords then drops the times and keeps the chosen wires in recorded order.
 */
#include "vcd_reader.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

VcdTrace ReadVcd(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("cannot read " + path);

    VcdTrace trace;
    std::map<std::string, std::string> wireOfCode;
    std::uint64_t now = 0;
    std::string word;
    while (in >> word) {
        if (word == "$timescale") {
            std::string part;
            while (in >> part && part != "$end")
                trace.timescale += (trace.timescale.empty() ? "" : " ") + part;
        } else if (word == "$var") {
            // Expects exactly five words after $var, as in "wire 1 ! DTR $end", which maps "!" to
            // DTR.
            std::string type, size, code, name, end;
            in >> type >> size >> code >> name >> end;
            wireOfCode[code] = name;
            trace.wires.push_back(name);
        } else if (word[0] == '$') {
            // $dumpvars and $end are passed over alone, so the levels inside a $dumpvars block
            // become records; other sections are skipped whole.
            if (word != "$end" && word != "$dumpvars")
                while (in >> word && word != "$end") {
                }
        } else if (word[0] == '#') {
            now = std::stoull(word.substr(1));
        } else if (word[0] == '0' || word[0] == '1') {
            // After "#1500", the word "1!" with "!" declared as DTR gives the record 1500, DTR,
            // true.
            const auto found = wireOfCode.find(word.substr(1));
            if (found == wireOfCode.end())
                throw std::runtime_error("unknown wire code in " + word);
            trace.records.push_back({now, found->second, word[0] == '1'});
        } else {
            throw std::runtime_error("unexpected word " + word);
        }
    }
    return trace;
}

std::vector<std::string> CallWords(const VcdTrace& trace, const std::vector<std::string>& wires)
{
    std::vector<std::string> words;
    for (const VcdRecord& record : trace.records)
        if (std::find(wires.begin(), wires.end(), record.wire) != wires.end())
            words.push_back(record.wire + (record.level ? "=1" : "=0"));
    return words;
}
