program Project;

{ Created <@date> }

begin
  WriteLn('Hello');
end.
