/*
 * Checks a dial-plan store block by reading its raw words rather than through the store's own
 * logic, and returns an empty string when it is sound or the first problem found as text. Nodes
 * are four words each, addressed by word offset from the pool base. Every linked list is walked
 * through one shared set of seen nodes, so a node reached twice is an error. Each string's
 * reference count is compared with the references actually found, and every pool node below the
 * high-water mark must be reached.
 */
#pragma once
// An invariant checker for dial-plan store blocks written independently of
// the store's own code: it reads the raw words and checks the packed heap,
// reference counts, sorted lists and that no node is lost.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/dialplan_store.h"

namespace storetest {

inline std::string CheckStore(const bv::DialPlanStore& s)
{
    const std::size_t ctl = s.ControlBase(), pool = s.PoolBase(), heap = s.HeapBase();
    const unsigned poolWords = s.GetGeometry().poolWords;
    auto w = [&](std::size_t i) { return s.Word(i); };
    auto node = [&](unsigned n, int k) { return w(pool + n + unsigned(k)); };
    auto heapByte = [&](std::size_t b) {
        std::uint16_t x = w(heap + b / 2);
        // Two heap bytes share a word, the even byte in the low half: byte 5 is the high byte of
        // heap word 2.
        return std::uint8_t(b % 2 ? x >> 8 : x & 0xFF);
    };
    const unsigned used = w(ctl + 6), hw = w(ctl + 7);
    // The high-water mark counts pool words and is a whole number of four-word nodes.
    if (used < 1 || hw < 4 || hw > poolWords || hw % 4)
        return "control words out of range";
    // Node 0 is counted as seen from the start and is never walked; a reference of 0 means none.
    std::set<unsigned> seen{0};
    std::string err;
    auto list = [&](unsigned head) {
        std::vector<unsigned> out;
        for (unsigned n = head; n != 0xFFFF && err.empty(); n = node(n, 0)) {
            if (n % 4 || n >= hw || !seen.insert(n).second)
                err = "bad or repeated node " + std::to_string(n);
            else
                out.push_back(n);
        }
        return out;
    };
    std::map<unsigned, std::string> text;
    std::map<unsigned, unsigned> counts, refs;
    std::vector<std::pair<unsigned, unsigned>> spans;
    for (unsigned n : list(w(ctl + 0))) {
        unsigned off = node(n, 1), len = heapByte(off * 2);
        std::string t;
        for (unsigned i = 0; i < len; ++i)
            t.push_back(char(heapByte(off * 2 + 1 + i)));
        text[n] = t;
        counts[n] = node(n, 2);
        // A string is a length byte followed by its bytes, rounded up to whole words: length 3
        // takes 2 words, length 4 takes 3.
        spans.emplace_back(off, (len + 2) / 2);
    }
    std::sort(spans.begin(), spans.end());
    // Heap word 0 holds no string; the strings must follow one another without gaps from word 1 up
    // to the use mark.
    unsigned at = 1;
    for (auto sp : spans) {
        if (sp.first != at)
            return "heap not packed at word " + std::to_string(at);
        at += sp.second;
    }
    if (at != used)
        return "heap use mark does not match the strings";
    auto ref = [&](unsigned n) {
        if (n == 0)
            return;
        if (!text.count(n))
            err = "reference to a non-string node " + std::to_string(n);
        ++refs[n];
    };
    // Words 16 up to the control area each hold a string reference.
    ref(w(16));
    for (std::size_t i = 17; i < ctl; ++i)
        ref(w(i));
    // This list is walked only so that its nodes count as seen.
    list(w(ctl + 5));
    auto sortedBy = [&](const std::vector<unsigned>& nodes, bool strict) {
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const std::string &a = text[node(nodes[i - 1], 1)], &b = text[node(nodes[i], 1)];
            // Entries are ordered by the text of the string they reference; the parent lists also
            // reject equal neighbours.
            if (b < a || (strict && a == b))
                err = "list out of order at \"" + b + "\"";
        }
    };
    std::vector<unsigned> plan = list(w(ctl + 1));
    for (unsigned n : plan)
        ref(node(n, 1));
    sortedBy(plan, false);
    for (int l = 2; l <= 4; ++l) {
        std::vector<unsigned> parents = list(w(ctl + unsigned(l)));
        sortedBy(parents, true);
        for (unsigned p : parents) {
            ref(node(p, 1));
            std::vector<unsigned> kids = list(node(p, 2));
            if (l != 2 && kids.empty())
                err = "map entry without children";
            for (unsigned c : kids) {
                if (l == 2)
                    ref(node(c, 1));
                else if (l == 3 || node(c, 1) == 1 || node(c, 1) == 2)
                    ref(node(c, 2));
            }
        }
    }
    if (!err.empty())
        return err;
    for (auto& c : counts)
        if (c.second != refs[c.first])
            return "count of \"" + text[c.first] + "\" is " + std::to_string(c.second) + ", references " +
                   std::to_string(refs[c.first]);
    // With node 0 included, a high-water mark of 16 words needs exactly 4 seen nodes.
    if (seen.size() != hw / 4)
        return "lost nodes: " + std::to_string(hw / 4 - seen.size());
    return std::string();
}

} // namespace storetest
