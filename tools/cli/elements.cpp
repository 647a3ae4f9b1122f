// tevrin-cli elements: the compiled-in tables as one JSON object. Colours are
// integers 0xRRGGBB, element references ids, texts UTF-8, floats in their shortest
// exact form.
#include "tools/cli/elements.h"

#include <cstdio>

#include "sim/elements.h"
#include "sim/phase_rules.h"
#include "tools/cli/commands.h"
#include "tools/cli/json_out.h"
#include "tools/cli/options.h"

namespace {

// Writes one row of the element table, keyed by its index. The name goes out as stored, while the
// description passes through cp1251_to_utf8 because JSON text has to be UTF-8.
void write_element(JsonWriter& w, int id) {
    const ElementType& e = elements[id];
    json_begin_object(w, true);
    json_int_field(w, "id", id);
    json_string_field(w, "name", e.name);
    json_int_field(w, "colour", e.colour);
    json_float_field(w, "air_follow", e.air_follow);
    json_float_field(w, "air_push", e.air_push);
    json_float_field(w, "air_keep", e.air_keep);
    json_float_field(w, "velocity_keep", e.velocity_keep);
    json_float_field(w, "bounce", e.bounce);
    json_float_field(w, "gravity", e.gravity);
    json_float_field(w, "jitter", e.jitter);
    json_float_field(w, "pressure_drive", e.pressure_drive);
    json_int_field(w, "movement", e.movement);
    json_int_field(w, "flammability", e.flammability);
    json_int_field(w, "explosiveness", e.explosiveness);
    json_int_field(w, "meltability", e.meltability);
    json_int_field(w, "acid_solubility", e.acid_solubility);
    json_int_field(w, "in_menu", e.in_menu);
    json_int_field(w, "menu_section", e.menu_section);
    json_float_field(w, "initial_temperature", e.initial_temperature);
    json_int_field(w, "heat_conductivity", e.heat_conductivity);
    json_string_field(w, "description", cp1251_to_utf8(e.description));
    json_int_field(w, "reserved", e.reserved);
    json_end_object(w);
}

// Phase rules are indexed by element id, like the element table, so a reader joins the two arrays
// on "id".
void write_phase_rule(JsonWriter& w, int id) {
    const PhaseRule& p = phase_rules[id];
    json_begin_object(w, true);
    json_int_field(w, "id", id);
    json_int_field(w, "phase", p.phase);
    json_int_field(w, "cool_to", p.cool_to);
    json_float_field(w, "cool_temp", p.cool_temp);
    json_int_field(w, "liquid_to", p.liquid_to);
    json_float_field(w, "liquid_temp", p.liquid_temp);
    json_int_field(w, "boil_to", p.boil_to);
    json_float_field(w, "boil_temp", p.boil_temp);
    json_int_field(w, "burn_to", p.burn_to);
    json_float_field(w, "burn_temp", p.burn_temp);
    json_end_object(w);
}

void write_menu_section(JsonWriter& w, int id) {
    const MenuSection& s = menu_sections[id];
    json_begin_object(w, true);
    json_int_field(w, "id", id);
    // Only the first byte of the icon text is written, as a glyph code. The cast keeps codes from
    // 0x80 up positive where char is signed: 0xC1 comes out as 193, not -63.
    json_int_field(w, "icon", static_cast<unsigned char>(s.icon[0]));
    json_string_field(w, "name", cp1251_to_utf8(s.name));
    json_int_field(w, "count", s.count);
    json_end_object(w);
}

void write_wall_tool(JsonWriter& w, const WallTool& t) {
    json_begin_object(w, true);
    // The id comes from the record itself, not from its position in wall_tools, unlike the ids in
    // the other tables.
    json_int_field(w, "id", t.id);
    json_int_field(w, "colour", t.colour);
    json_int_field(w, "wall_code", t.wall_code);
    json_string_field(w, "label", t.label);
    json_string_field(w, "description", cp1251_to_utf8(t.description));
    json_end_object(w);
}

// parse_options is a template over a settings type, so a command without options still has to name
// one. With an empty option list it is left to tell help and errors apart from a plain call.
struct NoSettings {};

}  // namespace

// Builds the whole document in the writer's text and hands it back, so nothing is printed from
// here. Each json_key must be followed directly by its array, and every begin needs its matching
// end in reverse order, or the nesting breaks.
std::string elements_json() {
    JsonWriter w;
    json_begin_object(w, false);
    json_key(w, "elements");
    json_begin_array(w, false);
    for (int id = 0; id < ELEMENT_COUNT; ++id) write_element(w, id);
    json_end_array(w);
    json_key(w, "phase_rules");
    json_begin_array(w, false);
    for (int id = 0; id < ELEMENT_COUNT; ++id) write_phase_rule(w, id);
    json_end_array(w);
    json_key(w, "displace_table");
    json_begin_array(w, false);
    // The table becomes an array of arrays: the outer position is the first index and the inner
    // position the second. The uint8_t cells go through json_int, so they appear as numbers and
    // not as characters.
    for (const auto& row : displace_table) {
        json_begin_array(w, true);
        for (uint8_t v : row) json_int(w, v);
        json_end_array(w);
    }
    json_end_array(w);
    json_key(w, "menu_sections");
    json_begin_array(w, false);
    for (int id = 0; id < MENU_SECTION_COUNT; ++id) write_menu_section(w, id);
    json_end_array(w);
    json_key(w, "wall_tools");
    json_begin_array(w, false);
    for (const WallTool& t : wall_tools) write_wall_tool(w, t);
    json_end_array(w);
    json_end_object(w);
    w.text += '\n';
    // w.text is a member and not a local variable, so a plain return would copy the string;
    // std::move hands over its buffer.
    return std::move(w.text);
}

int cmd_elements(const Args& args) {
    NoSettings none;
    std::string error;
    switch (parse_options<NoSettings>(args, {}, none, error)) {
        case OPTIONS_HELP:
            print_options<NoSettings>("elements", {});
            return 0;
        case OPTIONS_BAD:
            return usage_error("elements: " + error + " (elements takes no options)");
        case OPTIONS_OK:
            break;
    }
    // Must run before elements_json, which writes the section counts just as it finds them in the
    // table.
    count_menu_sections();
    std::string text = elements_json();
    // fwrite may only fill the stdio buffer, so a full disk or a closed pipe can first show at the
    // flush. Testing both turns such a failure into exit code 1 instead of cut-off JSON with a
    // success code.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "tevrin-cli: cannot write to standard output\n");
        return 1;
    }
    return 0;
}
