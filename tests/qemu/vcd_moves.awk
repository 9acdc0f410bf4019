# The DTR and RTS moves in a VCD, one a line ("DTR 0", "RTS 1"), in order:
# the levels at its start are where the lines were, not moves, and a level
# written again is no move either. Other signals (CTS) are left out.
# usage: awk -f vcd_moves.awk TRACE.vcd
$1 == "$var" && ($5 == "DTR" || $5 == "RTS") { name[$4] = $5 }
$1 == "$enddefinitions" { body = 1; next }
!body || /^#/ { next }
/^[01]/ {
  id = substr($0, 2)
  if (!(id in name))
    next
  level = substr($0, 1, 1)
  if ((id in last) && last[id] != level)
    print name[id], level
  last[id] = level
}
