#!/usr/bin/env bash
# Prints the known-answer vectors of the trade-body encryption, made with the
# openssl and base64 command lines only: Base64 lines (64 columns, final line
# feed), PKCS#7 padding (openssl's own), AES-128-CBC, Base64 lines again.
# The output is pasted into TradeVectors.h.
set -euo pipefail
key_hex=30313233343536373839616263646566   # "0123456789abcdef"
iv_hex=66656463626139383736353433323130    # "fedcba9876543210"

vector() {  # name, printf format of the plain bytes
  local name=$1 fmt=$2
  local plain_hex cipher
  plain_hex=$(printf "$fmt" | od -An -v -tx1 | tr -d ' \n')
  cipher=$(printf "$fmt" | base64 -w 64 | openssl enc -aes-128-cbc -K "$key_hex" -iv "$iv_hex" | base64 -w 64)
  printf '    {"%s", "%s",\n     "%s\\n"},\n' "$name" "$plain_hex" "${cipher//$'\n'/\\n}"
}

vector empty ''
vector hello 'hello'
vector bytes48 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUV'
vector bytes49 'abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVW'
vector binary '\x0a\x06\x08\x01\x12\x02\x31\x32\x00\xff\xfe\x80'
vector chinese '\xe4\xba\xa4\xe6\x98\x93\xe5\xaf\x86\xe7\xa0\x81'
vector padblock "$(printf 'x%.0s' $(seq 1 152))"

# A server may pad with bytes of its own choice before the count: only the
# last byte says how many to drop. Printed as kLoosePadding.
loose_cipher=$({ printf 'hello' | base64 -w 64; printf '\x00\x01\x02\x03\x04\x05\x07'; } |
  openssl enc -aes-128-cbc -nopad -K "$key_hex" -iv "$iv_hex" | base64 -w 64)
printf 'loose padding of "hello": "%s\\n"\n' "${loose_cipher//$'\n'/\\n}"
