"""Validates SARIF logs against a JSON schema: validate.py SCHEMA FILE...

Exits 0 when every file validates, 1 when one does not (each such file is
named with its first errors), 2 when it cannot run.
"""
import json
import sys

try:
    import jsonschema
except ImportError:
    print("validate.py: python3-jsonschema is not installed (scripts/setup installs it)")
    sys.exit(2)


def main(arguments):
    if len(arguments) < 2:
        print("usage: validate.py SCHEMA FILE...")
        return 2
    with open(arguments[0], encoding="utf-8") as handle:
        schema = json.load(handle)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    invalid = 0
    for path in arguments[1:]:
        with open(path, encoding="utf-8") as handle:
            document = json.load(handle)
        errors = sorted(validator.iter_errors(document), key=lambda e: list(e.absolute_path))
        if errors:
            invalid += 1
            print(f"{path}: {len(errors)} error(s)")
            for error in errors[:5]:
                print(f"  at {'/'.join(str(p) for p in error.absolute_path)}: {error.message}")
    return 1 if invalid else 0


sys.exit(main(sys.argv[1:]))
