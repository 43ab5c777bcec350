# The run's files as some Windows editors save them: a UTF-8 byte order mark
# first; the search reads them as it reads the files without one.
for file in mini.msalign mini.fasta; do
  printf '\xEF\xBB\xBF' | cat - "$file" > "$file.bom" && mv "$file.bom" "$file"
done
