set {intrfc_port(data)} {input 4}
set {intrfc_port(en)} {input 0}
set {intrfc_port(flag)} {output 0}
set {intrfc_port(q)} {output 4}
set {intrfc_port(zero)} {output 2}
