mkdir seqdir
