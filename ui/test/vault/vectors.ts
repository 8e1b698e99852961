// Made by make_vectors.py with Python's hashlib and base64; do not edit by hand.
export const vectors = [
  {"hex": "00000000000000000000000000000000", "words": "abeceda abeceda abeceda abeceda abeceda abeceda abeceda abeceda abeceda abeceda abeceda agát", "code": "KSR1:AAAAAAAAAAAAAAAAAAAAAAAAAA3UO"},
  {"hex": "ffffffffffffffffffffffffffffffff", "words": "zvuk zvuk zvuk zvuk zvuk zvuk zvuk zvuk zvuk zvuk zvuk žralok", "code": "KSR1:77777777777777777777777775NMM"},
  {"hex": "000102030405060708090a0b0c0d0e0f", "words": "abeceda batoh mreža batoh jedľa atlas cylinder dávka bivak korbáč hokej cválať", "code": "KSR1:AAAQEAYEAUDAOCAJBIFQYDIOB67EK"},
  {"hex": "e0e1e2e3e4e5e6e7e8e9eaebecedeeeff0f1f2f3f4f5f6f7f8f9fafbfcfdfeff", "words": "trón brat sadiť solnička kolo ľudia poľovník hádanka vedierko kulisa mihnúť trhať brat zásada stĺpec pivnica vzduch šifra handra výsledok šifra morča žemľa vrana", "code": "KSR1:4DQ6FY7E4XTOP2HJ5LV6Z3PO57YPD4XT6T27N57Y7H5PX7H5737ZIMQ"},
  {"hex": "9e3779b97f4a7c15f39cc0605cedc8341082276bf3a27251f86c6a11d0c18e95", "words": "piškóta schody lepenka zoznam pradeno biológ starý pantofle korálka úsmev lísok kúpiť bazalka butelka ratolesť lumen litovať odpad chyža surfista citlivý kormidlo gitara schody", "code": "KSR1:TY3XTOL7JJ6BL444YBQFZ3OIGQIIEJ3L6ORHEUPYNRVBDUGBR2K55KA"},
];
export const swapped12 = "batoh abeceda mreža batoh jedľa atlas cylinder dávka bivak korbáč hokej cválať";
export const swapped24 = "piškóta schody lepenka zoznam pradeno odpad starý pantofle korálka úsmev lísok kúpiť bazalka butelka ratolesť lumen litovať biológ chyža surfista citlivý kormidlo gitara schody";
export const wrongCheckByte = "KSR1:AAAQEAYEAUDAOCAJBIFQYDIOB67EI";
export const trailingBitSet29 = "KSR1:AAAQEAYEAUDAOCAJBIFQYDIOB67EL";
export const trailingBitSet55 = "KSR1:TY3XTOL7JJ6BL444YBQFZ3OIGQIIEJ3L6ORHEUPYNRVBDUGBR2K55KB";
export const wordListSha256 = "c3a621ca784ff522c2ad479b64753c1f408d994198dfdba2fa13083e30382e2c";
