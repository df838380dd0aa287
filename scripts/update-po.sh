#!/usr/bin/env bash
# Extracts the catalog keys (the German texts in BV_TR("..."), and those marked
# with BV_TRN("...") where a table keeps them for a later BV_TR(variable))
# from the manager's sources, adds the keys of po/runtime-keys.pot, and merges
# them into the catalogs in router/manager/resources/po/<lang>.po. New keys
# arrive with an empty translation (shown in German until translated); keys no
# longer used are kept as obsolete entries (#~). Then fill in the translations
# and rebuild.
#
#   bash scripts/update-po.sh          # all catalogs
#   bash scripts/update-po.sh en       # only en.po
set -euo pipefail
cd "$(dirname "$0")/.."
po_dir=router/manager/resources/po
pot=$(mktemp --suffix=.pot)
trap 'rm -f "$pot"' EXIT

find router/manager -name '*.cpp' -o -name '*.h' | LC_ALL=C sort > "$pot.files"
xgettext --language=C++ --from-code=UTF-8 --keyword=BV_TR --keyword=BV_TRN --add-comments=TRANSLATORS: \
  --package-name="Brindeval Manager" --no-wrap --sort-output --no-location \
  --files-from="$pot.files" -o "$pot"
rm -f "$pot.files"
sed -i 's/charset=CHARSET/charset=UTF-8/' "$pot"
# Keys formed at run time (see the file) join the extracted ones.
msgcat --use-first --sort-output --no-wrap -o "$pot" "$pot" "$po_dir/runtime-keys.pot"

langs=("$@")
if [ ${#langs[@]} -eq 0 ]; then
  for f in "$po_dir"/*.po; do langs+=("$(basename "$f" .po)"); done
fi
for lang in "${langs[@]}"; do
  po="$po_dir/$lang.po"
  if [ -f "$po" ]; then
    msgmerge --quiet --update --backup=none --no-wrap --no-fuzzy-matching "$po" "$pot"
  else
    # A new catalog: every key with an empty translation.
    sed -e "s/^\"Language: .*/\"Language: $lang\\\\n\"/" "$pot" > "$po"
  fi
  msgfmt --check-format --statistics -o /dev/null "$po"
done
