#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The class report in a real browser: drux-razred --html on the fixture
# class, opened by headless Chromium from the file alone (no network). The
# page loads without a console message, its DOM holds one table row and
# one chart per learner, and a screenshot of it is left in the build
# folder (class_report.png) and named in the output. Without chromium the
# test passes, saying it was skipped.
. "$(dirname "$0")/lib.sh" "$1"
. "$(dirname "$0")/class_lib.sh"

browser=$(command -v chromium || command -v chromium-browser || true)
if [[ -z $browser ]]; then
  echo "$E2E_NAME: SKIPPED: chromium is not installed"
  exit 0
fi

class=$E2E_TMP/RAZRED
class_fixture "$class"
report=$E2E_TMP/razred.html
csv=$E2E_TMP/razred.csv
s=report
if ! "$(e2e_program drux-razred)" --html "$report" --csv "$csv" "$class" 2>"$E2E_TMP/notes"; then
  e2e_fail "$s" "drux-razred --html failed: $(cat "$E2E_TMP/notes")"
  e2e_finish
fi
grep -q "bor/DRUXZGOD.CSV, vrstica 3" "$E2E_TMP/notes" || e2e_fail "$s" "notes: $(cat "$E2E_TMP/notes")"

# A fresh profile each run, nothing fetched or updated behind the page's
# back; the sandbox needs a user namespace that root does not get here.
chrome() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run
    --disable-background-networking --disable-component-update --disable-sync
    --user-data-dir="$(mktemp -d "$E2E_TMP/profile.XXXXXX")"
    --enable-logging=stderr --v=0)
  [[ $(id -u) == 0 ]] && flags+=(--no-sandbox)
  timeout 120 "$browser" "${flags[@]}" "$@"
}

chrome --dump-dom "file://$report" >"$E2E_TMP/dom.html" 2>"$E2E_TMP/dom.log" ||
  e2e_fail "$s" "chromium --dump-dom failed: $(tail -5 "$E2E_TMP/dom.log")"
rows=$(grep -o '<tr class="ucenec">' "$E2E_TMP/dom.html" | wc -l)
charts=$(grep -o '<svg class="graf"' "$E2E_TMP/dom.html" | wc -l)
targets=$(grep -o '<line class="cilj"' "$E2E_TMP/dom.html" | wc -l)
[[ $rows == 4 && $charts == 4 && $targets == 4 ]] ||
  e2e_fail "$s" "the DOM holds $rows rows, $charts charts, $targets target lines (4 learners)"
grep -q '<svg class="tipkovnica"' "$E2E_TMP/dom.html" || e2e_fail "$s" "no class keyboard"
if grep -E 'CONSOLE|Uncaught|net::ERR' "$E2E_TMP/dom.log" >&2; then
  e2e_fail "$s" "the browser's console was not quiet"
else
  e2e_ok "$s" "Chromium loads the report: $rows rows, $charts charts, no console message"
fi

shot=$E2E_BUILD/class_report.png
rm -f "$shot"
chrome --screenshot="$shot" --window-size=1240,1754 --hide-scrollbars "file://$report" \
  >"$E2E_TMP/shot.log" 2>&1
if [[ -s $shot ]]; then
  e2e_ok "$s" "screenshot: $shot"
else
  e2e_fail "$s" "no screenshot: $(tail -5 "$E2E_TMP/shot.log")"
fi
# A4 when printed: Chromium's own PDF of it has A4 pages (595 × 842 points).
pdf=$E2E_TMP/razred.pdf
chrome --print-to-pdf="$pdf" --no-pdf-header-footer "file://$report" >"$E2E_TMP/pdf.log" 2>&1
if [[ ! -s $pdf ]]; then
  e2e_fail "$s" "no PDF: $(tail -5 "$E2E_TMP/pdf.log")"
elif grep -aqE 'MediaBox ?\[ ?0 0 59[45](\.[0-9]+)? 84[12](\.[0-9]+)?' "$pdf"; then
  e2e_ok "$s" "printed on A4"
else
  e2e_fail "$s" "the PDF's pages are not A4: $(grep -ao 'MediaBox[^]]*]' "$pdf" | head -1)"
fi
e2e_finish
