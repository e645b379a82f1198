// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/dialogs.h"

#include <string_view>

#include "console/attributes.h"
#include "console/console.h"
#include "platform/cp852_literal.h"
#include "session/work_mode_rules.h"

namespace drux::session {
namespace {

// Draws the session's boxes and reads the answers to them. A box drawn with true as the frame's
// last argument saves the screen it covers, and close_box brings that back, so the two calls must
// stay paired. ask_product_file_name passes false and leaves restoring the screen to its caller.
// The warnings share one routine and differ in box and message, while the help page picks its
// wording from the permission bits it is given.
void close_box(console::Console& con) {
  con.set_attribute(console::kWhiteOnBlack);
  con.pop_screen_rect();
}

// Screen coordinates of the frame, and the screen row of the ENTER prompt, which in both boxes
// lies two rows above the bottom edge.
struct Warning {
  int left, top, right, bottom;
  int prompt_row;
};

// The mismatch message has 70 characters and needs the 74 columns inside this frame. The narrow
// box has 59, of which its longest message takes 58, so a longer text needs the wide one.
constexpr Warning kWideBox{3, 13, 78, 19, 17};
constexpr Warning kNarrowBox{10, 14, 70, 20, 18};

// Blocks until the prompt is answered, then restores the screen, so callers have nothing to
// redraw.
void warn(console::Console& con, const Warning& box, std::string_view message) {
  con.draw_double_frame(box.left, box.top, box.right, box.bottom, con.colours().window, true);
  con.put_string("\r\n");
  con.put_string(message);
  con.prompt_enter(box.prompt_row, 0x0F);
  close_box(con);
}

}  // namespace

// Every key other than D or d counts as no. The box is closed before the answer is tested, so the
// screen is back in both cases.
bool confirm_exit(console::Console& con) {
  con.draw_double_frame(15, 21, 65, 24, con.colours().window, true);
  con.set_window(28, 22, 65, 24);
  con.put_string("ŽELIŠ ZAPUSTITI PROGRAM?\r\n        (D/N)"_cp);
  int key = con.read_key();
  close_box(con);
  return key == 'D' || key == 'd';
}

void warn_line_mismatch(console::Console& con) {
  warn(con, kWideBox, "    NAPAKA, VRSTICI SE NE UJEMATA!    POPRAVI VRSTICO V UREJEVALNIKU! "_cp);
}

void warn_key_refused(console::Console& con) {
  warn(con, kNarrowBox, "              TIPKA TRENUTNO NI DOVOLJENA!"_cp);
}

void warn_move_locked(console::Console& con) {
  warn(con, kNarrowBox, " SEDAJ PREHOD/RESET NI VEČ DOVOLJEN - PREJ KONČAJ TO VAJO!"_cp);
}

namespace {

// The editing keys of the help page: each line in full when the work mode
// allows the key, else its label and the refusal.
struct EditingKeyLine {
  // Tested as a bit mask against the permissions passed to the page.
  int permission;
  std::string_view full;
  std::string_view label;
  // Kept apart from the label because the refusal is printed between them. It must end as full
  // does, or the rows below would shift.
  std::string_view ending;
};

// Each label repeats the first 16 characters of its full text, so allowed and refused lines align.
// Two rows share allow_cursor_moves and change together.
const EditingKeyLine kEditingKeys[] = {
    {allow_backspace, "BS (BackSpace)..briše znak levo od kurzorja, kurzor pomakne v levo\r\n"_cp,
     "BS (BackSpace).."_cp, "\r\n"},
    {allow_delete, "DEL (Delete)....briše znak kjer je kurzor,kurzor ostane na istem mestu\r\n"_cp,
     "DEL (Delete)...."_cp, "\r\n"},
    {allow_clear_line, "CTRL-Y ali F5...briše celo vrstico v urejevalniku\r\n"_cp,
     "CTRL-Y ali F5..."_cp, "\r\n"},
    {allow_cursor_moves, "puščica <-,->...pomik za eno mesto v levo oziroma v desno\r\n"_cp,
     "puščica <-,->..."_cp, "\r\n"},
    {allow_cursor_moves, "Home / End......pomik na začetek / konec teksta v urejevalniku\r\n"_cp,
     "Home / End......"_cp, "\r\n"},
    {allow_insert_toggle, "Insert..........izbiramo način urejanja (Vrivanje/Prekrivanje)\r\n\n"_cp,
     "Insert.........."_cp, "\r\n\n"},
};

const std::string_view kOtherKeys[] = {
    "    F2........skrije/prikaže pomožno vrstico nad urejevalnikom\r\n"_cp,
    "    F3........skrije/prikaže besedilo (DELO S PREDLOGO)\r\n"_cp,
    "    F4........reset trenutne vaje\r\n"_cp,
    "    F6........izpis statističnih podatkov\r\n"_cp,
    "    F7........nastavitev (SETUP) za način dela\r\n"_cp,
    "    F8........izpis KODNE-ASCII tabele za znake od 32 do 255\r\n"_cp,
    "    F9........prehod na poljubno vajo\r\n"_cp,
    "    F10.......prehod na naslednjo vajo\r\n"_cp,
};

constexpr std::string_view kNotAllowed = "                       tipka trenutno  NI dovoljena";

}  // namespace

void show_help_page(console::Console& con, int edit_permissions, std::string_view help_f12_line,
                    bool has_groups) {
  const auto& colours = con.colours();
  con.draw_single_frame(4, 1, 77, 25, colours.window, true);
  con.set_window(6, 2, 77, 25);
  con.set_attribute(colours.help_heading);
  con.goto_xy(7, 1);
  con.put_string(" GIBANJE PO LINIJSKEM UREJEVALNIKU IN UKAZI ZA UREJANJE \r\n\n");
  con.set_attribute(colours.window);
  for (const auto& line : kEditingKeys) {
    if ((edit_permissions & line.permission) != 0) {
      con.put_string(line.full);
    } else {
      con.put_string(line.label);
      con.put_string(kNotAllowed);
      con.put_string(line.ending);
    }
  }
  con.set_attribute(colours.help_heading);
  // The cursor is already on window row 10: heading and blank row take two rows, the key lines
  // six, the extra line feed one. Only the column changes here. Another entry in kEditingKeys
  // would need a larger row number.
  con.goto_xy(24, 10);
  con.put_string(" POMEN OSTALIH TIPK \r\n\r\n");
  con.set_attribute(colours.window);
  for (auto line : kOtherKeys) con.put_string(line);
  con.put_string(help_f12_line);
  if (has_groups) con.put_string("    TAB.......prehod na vajo z naslednjo skupino znakov\r\n");
  // The progress page, in the row below the lines above, which is free in
  // every program's layout.
  con.put_string("    F11.......napredek in vaja za šibke tipke (tudi Alt+N)\r\n"_cp);
  // With a one-row F12 line and the TAB line shown, the F11 line falls on screen row 23, directly
  // above this prompt. The page then has no row left for another key.
  con.prompt_enter(24, colours.page);
  close_box(con);
}

std::string ask_product_file_name(console::Console& con) {
  con.draw_double_frame(1, 11, 80, 18, console::kBlackOnGrey, false);
  con.set_attribute(console::kBlackOnGrey);
  con.set_window(20, 13, 80, 14);
  con.put_string("Vnesi ime datoteke za shranjevanje izdelka!");
  con.set_window(16, 16, 80, 16);
  con.put_string("DATOTEKA: ");
  con.input_line(27, 16, 35, console::kYellowOnBlack, false, false);
  // Returns a copy, since the console's input buffer also serves other input, such as the login.
  return std::string(con.input_buffer().text());
}

}  // namespace drux::session
