#!/usr/bin/python3
# The customer merge of the receiver's operation 1 ("Anagrafica Clienti e Fornitori") as a
# user would script it with Debian's python3-dbf: every inbound customer is looked up in
# the local MFANCF00 by its customer key (type, then the code zero-padded to six digits)
# through an in-memory index on key_U, changed when found and appended otherwise, with
# the copied fields, agepre/asotco/afla04/afla06 from their companions, atrasf "X" and
# key_U written. python3-dbf keeps no .MDX, so the local production index is left as it
# was: this does less than the operation does.
# Usage: op1_python_dbf.py LOCAL_MFANCF00 STAGING_MFANCF00 [LIMIT]
# Merges the staging records (the first LIMIT of them, when given) and prints
# "records N seconds S index I": the records merged, the time from opening the local
# table to closing it again, and the part of it spent building the index.
import sys
import time

import dbf

TEXT = """valicf atipcf afigiu aragso aindir alocal aprovi acap anazio apecot apariv acodfi anute1
anute2 anufax acopag acodcc acopor acosta acost2 acost3 acotra acozon acoval atifat aageiv
aragbo acainc acabol aagpra atrate anocpr astsol acovet adipre aarbco aalleg aliscf agioch
aoraco anulin adalin atabli acodco alingu acdtar amarca acocom ablofo afla01 afla02 afla03
afla05 afla07 afla08 afla09 afla10""".split()
NUMBERS = """acodcf aposcn acospe acoiva acoabi acocab acoiti fido ascot1 ascot2 ascod1 ascod2
ascod3 ascod4 acoage acoisp apetra adatso ainspe agruco aconto agrcon acocon adagi1 adame1
aalgi1 aalme1 adagi2 adame2 aalgi2 aalme2 acalpr aperpr aproar adainl adafil alisip alisis
akmtra aimp01 aimp02 aimp03 aritme aspin1 aspin2 aspin3 aspin4 aspin5""".split()
FROM_COMPANION = {"agepre": "adipre", "asotco": "aconto", "afla04": "afla03", "afla06": "afla05"}


def number(value):
    return value if value is not None else 0


def code_text(value):
    # A numeric code as the programs read it as text: its shortest decimal form.
    value = number(value)
    return str(int(value)) if value == int(value) else str(value)


def customer_key(atipcf, acodcf):
    return atipcf.strip() + code_text(acodcf).zfill(6)


def merge(local_path, staging_path, limit):
    staging = dbf.Table(staging_path)
    staging.open(dbf.READ_ONLY)
    start = time.perf_counter()
    local = dbf.Table(local_path)
    local.open(dbf.READ_WRITE)
    index = local.create_index(lambda rec: rec.key_u.strip())
    indexed = time.perf_counter()
    merged = 0
    for s in staging:
        if limit is not None and merged >= limit:
            break
        values = {name: s[name] for name in TEXT}
        values.update({name: number(s[name]) for name in NUMBERS})
        values.update({name: s[companion] for name, companion in FROM_COMPANION.items()})
        values["asotco"] = number(values["asotco"])
        values["atrasf"] = "X"
        values["key_u"] = customer_key(values["atipcf"], values["acodcf"])
        found = index.search(match=(values["key_u"],))
        if found:
            dbf.write(found[0], **values)
        else:
            local.append(values)
        merged += 1
    local.close()
    seconds = time.perf_counter() - start
    staging.close()
    return merged, seconds, indexed - start


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: op1_python_dbf.py LOCAL_MFANCF00 STAGING_MFANCF00 [LIMIT]")
    limit = int(sys.argv[3]) if len(sys.argv) == 4 else None
    records, seconds, index_seconds = merge(sys.argv[1], sys.argv[2], limit)
    print(f"records {records} seconds {seconds:.6f} index {index_seconds:.6f}")
