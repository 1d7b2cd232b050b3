# A toy cart in five records: the root, a base of two parts, and a flag.
# { {Display Name} file twelve-numbers members }
set parts {
{ {Toy Cart} cart 0 0 0 0 0 0 0 0 0 0 0 0 2 }
  { {Cart Base} base 0 0 0 0 0 0 0 0 0 0 0 0 2 }
    { {Deck} deck 0 0 0 0 0 0 0 0 0 0 0 0 0 }
    { {Wheels} wheels 0 0 0 0 0 0 0 0 0 0 0 0 0 }
  { {Flag} flag 0 0 0 0 0 0 0 0 0 0 0 0 0 }
}
