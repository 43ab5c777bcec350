# An index cut short (a disk that filled up, a copy stopped halfway): prepared again.
"$TESSALINE_SEARCH" --prepare-index --index mini.index mini.fasta 2> /dev/null
head -c 5000 mini.index > cut.index && mv cut.index mini.index
