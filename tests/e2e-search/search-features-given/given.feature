Spec_ID	Fraction_ID	File_name	Scans	MS_one_ID	MS_one_scans	Precursor_mass	Precursor_intensity	Fraction_feature_ID	Fraction_feature_intensity	Fraction_feature_score	Fraction_feature_time_apex	Sample_feature_ID	Sample_feature_intensity
0	0	wt1.mzML	3	1	2	10968.41029	140033.06	6	212097098.34	57.128171	28.5	6	212097098.34
1	0	wt1.mzML	7	4	6	16414.78845	252255.8	2	lots	56.378528	28.5	2	526571170.9900001
3	0	wt1.mzML	19	14	18	10338.40628	154444.14	1	630168338.7500002	54.06084500000001	42.5	1	630168338.7500002
