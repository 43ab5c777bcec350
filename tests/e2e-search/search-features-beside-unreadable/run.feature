Sample_ID	ID	Mass	Intensity	Time_begin	Time_end	Time_apex	Minimum_charge_state	Maximum_charge_state	Minimum_fraction_id	Maximum_fraction_id
0	0	17074.28266224647	1011370031.7	19	64.5	35.5	11	19	0	0
0	1	10338.41135620103	630168338.7500002	22.5	72.5	42.5	7	12	0	0
