grep -v '^ACTIVATION=' mini.msalign > bare.msalign
