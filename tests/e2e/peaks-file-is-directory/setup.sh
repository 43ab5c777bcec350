mkdir peakdir
