mkdir TopDownPTMs.txt
