{ Compiles an HTML Help project (.hhp) into a compiled help file (.chm) with
  the chm units of Free Pascal, so that the file

  - names the topic of each context number relative to itself, as the project
    lists it ('editdialog.html'), where the project reader of the chm units
    would put the page's full path on the building machine in front of it;
  - is the same byte for byte wherever and whenever it is built: the two time
    stamps the writer takes from the clock (in the file header and in record
    10 of #SYSTEM) are taken from SOURCE_DATE_EPOCH instead.

  Usage: compilehelp PROJECT.hhp OUTPUT.chm
  SOURCE_DATE_EPOCH (seconds since 1970, UTC) must be set in the environment.
  The pages are read relative to the project's folder. Exit code 0 on success,
  1 with a message on standard error otherwise. }
program CompileHelp;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, chmbase, chmwriter, chmfilewriter, chmsitemap, chmreader;

type
  { The project of the chm units, writing the context map with the names the
    project lists instead of full paths. }
  TRelativeProject = class(TChmProject)
  private
    function LoadContents: TChmSiteMap;
  public
    procedure WriteChm(AOutStream: TStream); override;
  end;

  { Finds where a file of the uncompressed section lies in the container. }
  TSectionReader = class(TITSFReader)
  public
    function UncompressedOffset(const Name: String; out Offset: QWord): Boolean;
  end;

var
  ProjectFailed: Boolean = False;

procedure Fail(const Msg: String);
begin
  WriteLn(StdErr, 'compilehelp: ', Msg);
  Halt(1);
end;

procedure ReportProjectError(Project: TChmProject; ErrorKind: TChmProjectErrorKind;
  Msg: String; DetailLevel: Integer);
begin
  if ErrorKind in [chmerror, chmwarning] then
  begin
    WriteLn(StdErr, 'compilehelp: ', ChmErrorKindText[ErrorKind], ': ', Msg);
    ProjectFailed := True;
  end;
end;

{ The page name of the project as a name inside the file: forward slashes,
  no leading slash, as the Microsoft compiler stores it. }
function TopicName(const ListedName: String): String;
begin
  Result := StringReplace(ListedName, '\', '/', [rfReplaceAll]);
  while (Result <> '') and (Result[1] = '/') do
    Delete(Result, 1, 1);
end;

function TRelativeProject.LoadContents: TChmSiteMap;
var
  Path: String;
begin
  Result := nil;
  if TableOfContentsFileName = '' then
    Exit;
  Path := IncludeTrailingPathDelimiter(ProjectDir) + ExtractFileName(TableOfContentsFileName);
  Result := TChmSiteMap.Create(stTOC);
  Result.LoadFromFile(Path);
end;

procedure TRelativeProject.WriteChm(AOutStream: TStream);
var
  Writer: TChmWriter;
  Contents: TChmSiteMap;
  Node: TChmContextNode;
  I: Integer;
begin
  LoadSitemaps;
  if ScanHtmlContents then
    ScanHtml;
  Contents := LoadContents;
  Writer := TChmWriter.Create(AOutStream, False);
  try
    Writer.OnGetFileData := @GetData;
    Writer.OnLastFile := @LastFileAdded;
    Writer.FilesToCompress.AddStrings(Files);
    Writer.FilesToCompress.AddStrings(OtherFiles);
    Writer.DefaultPage := DefaultPage;
    Writer.Title := Title;
    Writer.DefaultFont := DefaultFont;
    Writer.FullTextSearch := MakeSearchable;
    Writer.HasBinaryTOC := MakeBinaryTOC;
    Writer.HasBinaryIndex := MakeBinaryIndex;
    Writer.IndexName := IndexFileName;
    Writer.TocName := TableOfContentsFileName;
    Writer.ReadmeMessage := ReadmeMessage;
    Writer.DefaultWindow := DefaultWindow;
    Writer.LocaleID := LocaleID;
    for I := 0 to Files.Count - 1 do
    begin
      if not FileExists(IncludeTrailingPathDelimiter(ProjectDir) + Files[I]) then
        Fail('the page ' + Files[I] + ' of the project does not exist');
      Node := TChmContextNode(Files.Objects[I]);
      if Assigned(Node) and (Node.ContextNumber <> 0) then
        Writer.AddContext(Node.ContextNumber, TopicName(Files[I]));
    end;
    if Windows.Count > 0 then
      Writer.Windows := Windows;
    if MergeFiles.Count > 0 then
      Writer.MergeFiles := MergeFiles;
    if Assigned(Contents) then
      Writer.TocSitemap := Contents;
    Writer.Execute;
  finally
    Writer.Free;
    Contents.Free;
  end;
end;

function TSectionReader.UncompressedOffset(const Name: String; out Offset: QWord): Boolean;
begin
  Offset := 0;
  Result := IsValidFile and (ObjectExists(Name) > 0) and (CachedEntry.ContentSection = 0);
  if Result then
    Offset := fHeaderSuffix.Offset + CachedEntry.ContentOffset;
end;

{ Milliseconds since midnight, UTC, of a time given in seconds since 1970:
  what the writer stores from the clock. }
function StampOf(Seconds: Int64): LongWord;
begin
  Result := LongWord((Seconds mod 86400) * 1000);
end;

procedure StampHeader(Stream: TMemoryStream; Stamp: LongWord);
var
  Header: TITSFHeader;
begin
  Stream.Position := 0;
  Stream.ReadBuffer(Header, SizeOf(Header));
  if Header.ITSFsig <> ITSFFileSig then
    Fail('the written file has no ITSF header');
  Header.TimeStamp := NToBE(Stamp);
  Stream.Position := 0;
  Stream.WriteBuffer(Header, SizeOf(Header));
end;

{ #SYSTEM: a version dword, then records of a 16-bit code, a 16-bit length and
  that many bytes. Record 10 holds the time stamp. }
procedure StampSystem(Stream: TMemoryStream; Stamp: LongWord);
const
  TimeRecord = 10;
var
  Reader: TSectionReader;
  Start, At, Stop: QWord;
  Code, Len: Word;
  Found: Boolean;
begin
  Reader := TSectionReader.Create(Stream, False);
  try
    if not Reader.UncompressedOffset('/#SYSTEM', Start) then
      Fail('the written file has no uncompressed #SYSTEM');
    Stop := Start + Reader.CachedEntry.DecompressedLength;
  finally
    Reader.Free;
  end;
  Found := False;
  At := Start + 4;
  while (At + 4 <= Stop) and not Found do
  begin
    Stream.Position := At;
    Code := LEtoN(Stream.ReadWord);
    Len := LEtoN(Stream.ReadWord);
    if (Code = TimeRecord) and (Len = SizeOf(LongWord)) then
    begin
      Stream.WriteDWord(NToLE(Stamp));
      Found := True;
    end;
    At := At + 4 + Len;
  end;
  if not Found then
    Fail('the written #SYSTEM has no time record');
end;

function SourceDateEpoch: Int64;
var
  Text: String;
begin
  Text := GetEnvironmentVariable('SOURCE_DATE_EPOCH');
  if not TryStrToInt64(Text, Result) or (Result < 0) then
    Fail('SOURCE_DATE_EPOCH must hold the build time in seconds since 1970, not "' + Text + '"');
end;

var
  Project: TRelativeProject;
  Output: TMemoryStream;
  Stamp: LongWord;
begin
  if ParamCount <> 2 then
    Fail('usage: compilehelp PROJECT.hhp OUTPUT.chm');
  Stamp := StampOf(SourceDateEpoch);
  if not FileExists(ParamStr(1)) then
    Fail('the project ' + ParamStr(1) + ' does not exist');
  Project := TRelativeProject.Create;
  Output := TMemoryStream.Create;
  try
    Project.OnError := @ReportProjectError;
    try
      Project.LoadFromHhp(ParamStr(1), False);
      if not ProjectFailed then
        Project.WriteChm(Output);
      if not ProjectFailed then
      begin
        StampHeader(Output, Stamp);
        StampSystem(Output, Stamp);
        Output.SaveToFile(ParamStr(2));
      end;
    except
      on E: Exception do
        Fail(E.Message);
    end;
  finally
    Output.Free;
    Project.Free;
  end;
  if ProjectFailed then
    Halt(1);
end.
